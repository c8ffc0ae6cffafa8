// SPDX-License-Identifier: MIT
// The application's vocabulary: every word it writes or compares, as a named constant whose
// text comes from the word database (data/words_*.sjis, embedded at build time). One list of
// names gives both the enumeration and the lookup of the texts; the build fails when a word
// has no text or a text names no word.
#pragma once

#include <cstddef>
#include <string_view>

#include "console/term/term.h"

namespace bpconsult {

// clang-format off
// data/words_menu.sjis: the title screen, the main menu and the return prompt.
#define BPCONSULT_MENU_WORDS(X)                                                           \
  X(program_title) X(subtitle) X(series_title) X(program_name) X(banner_word)             \
  X(menu_mode_sequence) X(exit_mode_sequence) X(menu_label_a) X(menu_heading_reference)   \
  X(menu_label_b) X(menu_label_c) X(menu_label_d) X(menu_label_e) X(menu_label_z)         \
  X(menu_instruction_key) X(menu_instruction_care) X(return_prompt_text)

// data/words_consultation.sjis: the question, echo and result screens.
#define BPCONSULT_CONSULTATION_WORDS(X)                                                   \
  X(consultation_notice)                                                                  \
  X(pair_separator) X(invalid_answer_lead) X(invalid_answer_tail) X(valid_answer_suffix)  \
  X(answer_echo_prefix) X(conclusion_echo_prefix) X(echo_closing_text) X(echo_title)      \
  X(echo_inference_notice) X(echo_enter_prompt) X(result_title)

// data/words_readings.sjis: the usage guide, the side-effect tables and the exit screen.
#define BPCONSULT_READING_WORDS(X)                                                        \
  X(guide_title) X(guide_row_3) X(guide_row_4) X(guide_row_5) X(guide_row_7)              \
  X(guide_row_8) X(guide_row_10) X(guide_row_11) X(guide_row_13) X(guide_row_14)         \
  X(guide_row_15) X(guide_row_17) X(guide_row_18) X(guide_note)                           \
  X(d1_title) X(d1_row_3) X(d1_row_4) X(d1_row_5) X(d1_row_6) X(d1_row_7) X(d1_row_8)     \
  X(d1_row_9) X(d1_row_10) X(d1_row_11) X(d1_row_12) X(d1_row_13) X(d1_row_14)            \
  X(d1_row_15) X(d1_row_16) X(d1_row_17) X(d1_row_18) X(d1_row_19) X(d1_row_20)           \
  X(d1_next_notice) X(d1_return_prompt) X(d1_caveat)                                     \
  X(d2_title) X(d2_rule) X(d2_header) X(d2_row_9) X(d2_row_10) X(d2_row_12)               \
  X(d2_caveat_15) X(d2_caveat_16) X(d2_caveat_17) X(d2_caveat_18) X(d2_caveat_19)         \
  X(d2_caveat_20)                                                                         \
  X(memo_title) X(memo_precautions) X(memo_nursing) X(afterword_title)                    \
  X(afterword_1) X(afterword_2) X(afterword_3) X(afterword_4) X(afterword_5)              \
  X(afterword_6)

// data/words_command_line.sjis: the usage error of the command line.
#define BPCONSULT_COMMAND_LINE_WORDS(X)                                  \
  X(unknown_argument) X(usage_hint) X(conflicting_arguments) X(unknown_argument_en) \
      X(usage_hint_en) X(conflicting_arguments_en)

// data/words_explanation.sjis: the screen of the frame search (--explain).
#define BPCONSULT_EXPLANATION_WORDS(X)                                                    \
  X(explain_result_prompt) X(explain_title) X(explain_frame_heading) X(explain_held_mark)  \
  X(explain_failed_mark) X(explain_value_separator)                                          \
  X(explain_reads_first) X(explain_legend)

// data/words_knowledge_listing.sjis: the knowledge as text (--knowledge).
#define BPCONSULT_KNOWLEDGE_LISTING_WORDS(X)                                              \
  X(listing_title) X(listing_answers_heading) X(listing_frames_heading)                   \
  X(listing_frames_rule_1) X(listing_frames_rule_2) X(listing_frames_rule_3)              \
  X(listing_stages_note)                                                                  \
  X(listing_frame_lead) X(listing_advice_heading) X(listing_closing_1) X(listing_closing_2)

// data/words_knowledge_file.sjis: the messages of the knowledge file's reader, each a
// Japanese word directly followed by its English twin (name_en); then the screen of a
// consultation that no frame covers (nf_).
#define BPCONSULT_KNOWLEDGE_FILE_WORDS(X) \
  X(kf_error) X(kf_error_en) X(kf_warning) X(kf_warning_en) \
  X(kf_control_character) X(kf_control_character_en) X(kf_no_period) X(kf_no_period_en) \
  X(kf_not_a_clause) X(kf_not_a_clause_en) X(kf_not_name) X(kf_not_name_en) \
  X(kf_not_text) X(kf_not_text_en) X(kf_not_value) X(kf_not_value_en) \
  X(kf_not_pair) X(kf_not_pair_en) X(kf_not_value_list) X(kf_not_value_list_en) \
  X(kf_not_conditions) X(kf_not_conditions_en) \
  X(kf_declared_twice) X(kf_declared_twice_en) X(kf_value_twice) X(kf_value_twice_en) \
  X(kf_unknown_question) X(kf_unknown_question_en) \
  X(kf_unknown_attribute) X(kf_unknown_attribute_en) \
  X(kf_not_conclusion) X(kf_not_conclusion_en) \
  X(kf_unknown_value) X(kf_unknown_value_en) \
  X(kf_read_before_derived) X(kf_read_before_derived_en) \
  X(kf_reads_itself) X(kf_reads_itself_en) \
  X(kf_attribute_twice) X(kf_attribute_twice_en) X(kf_no_answers) X(kf_no_answers_en) \
  X(kf_no_question) X(kf_no_question_en) X(kf_no_conclusion) X(kf_no_conclusion_en) \
  X(kf_no_advice) X(kf_no_advice_en) X(kf_advice_twice) X(kf_advice_twice_en) \
  X(kf_short_twice) X(kf_short_twice_en) X(kf_label_twice) X(kf_label_twice_en) \
  X(kf_too_many_errors) X(kf_too_many_errors_en) \
  X(kf_not_cp932) X(kf_not_cp932_en) X(kf_file_too_large) X(kf_file_too_large_en) \
  X(kf_cannot_read) X(kf_cannot_read_en) \
  X(kf_bad_text) X(kf_bad_text_en) X(kf_question_too_wide) X(kf_question_too_wide_en) \
  X(kf_line_too_wide) X(kf_line_too_wide_en) X(kf_advice_too_wide) X(kf_advice_too_wide_en) \
  X(kf_advice_margin) X(kf_advice_margin_en) X(kf_too_many_answers) X(kf_too_many_answers_en) \
  X(kf_too_many_attributes) X(kf_too_many_attributes_en) X(kf_too_many_rows) X(kf_too_many_rows_en) \
  X(kf_too_many_conditions) X(kf_too_many_conditions_en) X(kf_heading_differs) X(kf_heading_differs_en) \
  X(kf_cell_too_wide) X(kf_cell_too_wide_en) X(kf_allows_every_value) X(kf_allows_every_value_en) \
  X(kf_gap) X(kf_gap_en) X(kf_shadowed) X(kf_shadowed_en) \
  X(kf_more_warnings) X(kf_more_warnings_en) \
  X(nf_title) X(nf_text) X(nf_hint)

// data/words_tutor.sjis: the tutor (--explain's record and legend, --tutor, --trace,
// --knowledge=table).
#define BPCONSULT_TUTOR_WORDS(X) \
  X(explain_record_lead) X(explain_record_separator) X(explain_record_tail)             \
  X(explain_conclusion_lead) X(explain_cells_legend) X(whatif_keys) X(why_answer)       \
  X(sens_title) X(sens_record_lead) X(sens_result_lead) X(sens_unchanged_lead)          \
  X(sens_unchanged_none) X(sens_reach_heading) X(sens_changes_unit) X(sens_unreachable) \
  X(sens_return) X(why_title) X(why_question_lead) X(why_serves) X(why_serves_up)       \
  X(why_no_higher) X(why_possible) X(why_reading) X(why_by_answer) X(why_holds)         \
  X(why_one_of) X(why_unused_lead) X(why_unused) X(why_none_reading) X(why_still_asked) \
  X(why_again) X(why_return) X(list_separator) X(frame_word) X(trace_record_lead)       \
  X(trace_unset) X(trace_separator) X(trace_heading_mark) X(trace_member)               \
  X(trace_arrow) X(trace_arrow_back) X(trace_holds_mark) X(trace_open_mark)             \
  X(trace_held) X(trace_open) X(trace_no_frame) X(trace_held_lead)                      \
  X(trace_conclusion_lead) X(trace_undecided) X(trace_wrong_answer)                     \
  X(trace_valid_answers) X(trace_too_many) X(table_title) X(table_rows_are)             \
  X(table_columns_are) X(table_gap_mark) X(table_checks_heading) X(table_gap)           \
  X(table_overlap) X(table_unreached) X(table_allows_all) X(table_unused) X(table_none) \
  X(table_region_when) X(table_rows_by) X(parse_lead) X(parse_operator)                                                

#define BPCONSULT_APP_WORDS(X)                                                            \
  BPCONSULT_MENU_WORDS(X) BPCONSULT_CONSULTATION_WORDS(X) BPCONSULT_READING_WORDS(X)        \
  BPCONSULT_COMMAND_LINE_WORDS(X) BPCONSULT_EXPLANATION_WORDS(X)                            \
  BPCONSULT_KNOWLEDGE_LISTING_WORDS(X) BPCONSULT_KNOWLEDGE_FILE_WORDS(X)        \
  BPCONSULT_TUTOR_WORDS(X)
// clang-format on

enum class Word {
#define BPCONSULT_ENUMERATOR(name) name,
  BPCONSULT_APP_WORDS(BPCONSULT_ENUMERATOR)
#undef BPCONSULT_ENUMERATOR
};

inline constexpr std::size_t kWordCount = 0
// NOLINTNEXTLINE(bugprone-macro-parentheses): adds 1 a word; in parentheses it would be a call
#define BPCONSULT_COUNT(name) +1
    BPCONSULT_APP_WORDS(BPCONSULT_COUNT);
#undef BPCONSULT_COUNT

// The Shift-JIS text of a word.
std::string_view sjis_text(Word word);
// The word as a term, for Screen::write_term and for comparing with answers.
Term word_term(Word word);
// The word's enumerator as spelled in the code (program_title), for test messages.
std::string_view enumerator_name(Word word);

}  // namespace bpconsult
