// SPDX-License-Identifier: MIT
#include "app/consultation.h"

#include "app/answer_parse.h"
#include "app/explanation.h"
#include "app/inference.h"
#include "app/screen_routines.h"
#include "app/vocabulary.h"
#include "app/what_if.h"
#include "app/why_screen.h"

namespace bpconsult {
namespace {

// Under the questions from the first one on: a study program, not medical advice. It stands
// below the message area (rows 4 to 13), which each question erases.
constexpr ScreenPos kNoticePos{15, 3};

// The question frame spans the full width of the console, columns 1 to 80; the result frame
// is one piece narrower and ends at column 78.
constexpr FrameLayout kQuestionFrame{{1, 1}, {.height = 3, .width = 40}};
// Under --tutor: the parse of the answer before, under a question's frame, and of the last
// answer, on the echo screen below the conclusions.
constexpr ScreenPos kParseBelowQuestion{5, 3};
constexpr ScreenPos kParseOnEcho{16, 5};
constexpr FrameLayout kResultFrame{{1, 1}, {.height = 20, .width = kQuestionFrame.size.width - 1}};

// Needs a filled place: the record's value is dereferenced without a test, so a conclusion may be
// written only after it is derived.
void write_pair(Screen& screen, const Knowledge& knowledge, const Record& record,
                AttributeIndex attribute) {
  screen.write_term(pair_term(knowledge, attribute, *record[attribute]));
}

void write_question(Screen& screen, const Attribute& question) {
  screen.move_to(2, 3);
  screen.write_term(Term::word(question.question));
}

}  // namespace

// Returns true only after the what-if exploration of --tutor; each earlier way out returns false.
// The record fills in two stages, the questions first and then the conclusions, and the echo and
// result screens rely on both being complete.
bool run_consultation(Console& console, const RunOptions& options) {
  const Knowledge& knowledge = options.knowledge_in_use();
  Record record = knowledge.new_record();
  sound_bell(console.screen);
  console.screen.clear();
  show_text_at(console.screen, Sgr::yellow, kNoticePos, sjis_text(Word::consultation_notice));
  console.screen.set_attributes(Sgr::reset);
  const AnswerSpace space(knowledge);
  // Without --tutor the null pointer switches off the why answer and the parses, and last stays
  // empty, so the echo screen shows no parse.
  const std::optional<Term> last =
      ask_all_questions(console, knowledge, record, options.tutor ? &space : nullptr);
  InferenceTrace trace;
  if (!derive_conclusions(knowledge, record, &trace)) {
    // The last trace entry is taken as the conclusion that found no frame: with 2 entries,
    // conclusion 1, counted from 0, is named.
    show_no_frame_screen(console, knowledge, record, knowledge.conclusion(trace.size() - 1));
    return false;
  }
  if (!show_answer_echo(console, knowledge, record, last ? &*last : nullptr)) return false;
  show_result_screen(console, knowledge, record);
  if (!options.explain) return false;
  await_explanation(console);
  if (options.tutor) {
    AnswerChoice choice;
    // Questions take the first indices of the record, so q serves both; each place is filled,
    // since ask_all_questions goes on only after an accepted answer.
    for (AttributeIndex q = 0; q < knowledge.question_count(); ++q) choice.push_back(*record[q]);
    explore_what_if(console, space, choice);
    return true;
  }
  show_explanation(console, knowledge, record, trace);
  return false;
}

// Under --tutor, hands each question's accepted term to the next question, which shows its parse;
// the last one is returned, as no question follows to show it.
std::optional<Term> ask_all_questions(Console& console, const Knowledge& knowledge, Record& record,
                                      const AnswerSpace* tutor) {
  std::optional<Term> previous;
  for (AttributeIndex q = 0; q < knowledge.question_count(); ++q) {
    Term answered;
    ask_question(console, knowledge, q, record, tutor, previous ? &*previous : nullptr,
                 tutor != nullptr ? &answered : nullptr);
    if (tutor != nullptr) previous = std::move(answered);
  }
  return previous;
}

// The order matters on the screen: clearing row 2 to its end also wipes the frame's right edge, so
// the frame is drawn after it, and rows 4 to 13 are erased before the parse goes to row 5. The
// record changes only at the end, once an answer is accepted.
void ask_question(Console& console, const Knowledge& knowledge, AttributeIndex question,
                  Record& record, const AnswerSpace* tutor, const Term* previous, Term* answered) {
  Screen& screen = console.screen;
  screen.move_to(2, 2);
  screen.clear_to_line_end();
  erase_lines(screen, 4, 10);
  draw_frame(screen, Sgr::cyan, kQuestionFrame);
  screen.set_attributes(Sgr::white);
  write_question(screen, knowledge.attribute(question));
  if (previous != nullptr) {
    show_text_at(screen, Sgr::cyan, kParseBelowQuestion,
                 std::string(sjis_text(Word::parse_lead)) + answer_parse_text(*previous));
    screen.set_attributes(Sgr::white);
  }
  record[question] = read_checked_answer(console, knowledge, question, record, tutor, answered);
}

// Loops until a valid answer comes. A why answer under --tutor and an invalid answer both put the
// question back in row 2 and read again, so neither leaves a mark in the record or in answered.
ValueIndex read_checked_answer(Console& console, const Knowledge& knowledge,
                               AttributeIndex question, const Record& record,
                               const AnswerSpace* tutor, Term* answered) {
  Screen& screen = console.screen;
  const Attribute& asked = knowledge.attribute(question);
  // Carried from one why answer to the next on the same question, each call of show_why getting
  // the level the last one returned; a new question starts at 0 again.
  int why_level = 0;
  for (;;) {
    const Term answer = console.reader.read_answer();
    if (tutor != nullptr && answer == word_term(Word::why_answer)) {
      // Just the answers before this question are copied; at question 2, counted from 0, places 0
      // and 1 are filled and the rest stay as built. The test on record.size() keeps a shorter
      // record from being read past its end.
      PartialChoice given(knowledge.question_count());
      for (AttributeIndex q = 0; q < question && q < record.size(); ++q) given[q] = record[q];
      why_level = show_why(console, *tutor, given, question, why_level);
      // The question again, on a fresh screen.
      screen.clear();
      draw_frame(screen, Sgr::cyan, kQuestionFrame);
      screen.set_attributes(Sgr::white);
      write_question(screen, asked);
      continue;
    }
    if (answer.is_ground()) {
      if (const std::optional<ValueIndex> value = asked.find(answer)) {
        if (answered != nullptr) *answered = answer;
        return *value;
      }
    }
    sound_bell(screen);
    screen.set_attributes(Sgr::green);
    screen.new_line();
    screen.write_term(pair_term(word_term(Word::invalid_answer_lead), Term::word(asked.name)));
    screen.write_term(word_term(Word::invalid_answer_tail));
    screen.new_line();
    screen.set_attributes(Sgr::reset);
    list_valid_answers(console, knowledge, question);
    // The new answer is typed over the old one; the rest of row 2 is not erased.
    write_question(screen, asked);
  }
}

// Writes from where the cursor stands, without placing it, so it has to follow the message
// directly. Each line pairs the description with the value as a term.
void list_valid_answers(Console& console, const Knowledge& knowledge, AttributeIndex question) {
  Screen& screen = console.screen;
  const Attribute& asked = knowledge.attribute(question);
  for (const AttributeValue& answer : asked.values) {
    screen.spaces(4);
    screen.write_term(pair_term(Term::word(answer.description), answer.value.to_term()));
    screen.write_term(word_term(Word::valid_answer_suffix));
    screen.new_line();
  }
  screen.new_line();
  screen.write_term(Term::word(asked.question));
}

// Needs the conclusions in the record. The prompts at rows 20 and 21 and the parse at row 16 stand
// at fixed places, while the lines above them grow with the number of questions and conclusions.
bool show_answer_echo(Console& console, const Knowledge& knowledge, const Record& record,
                      const Term* last_answer) {
  Screen& screen = console.screen;
  sound_bell(screen);
  screen.clear();
  type_text_at(screen, kUnderlinedWhite, {5, 5}, sjis_text(Word::echo_title));
  screen.new_line();
  screen.new_line();
  screen.set_attributes({Sgr::blink, Sgr::green});
  for (AttributeIndex q = 0; q < knowledge.question_count(); ++q) {
    screen.write_term(word_term(Word::answer_echo_prefix));
    write_pair(screen, knowledge, record, q);
    screen.new_line();
  }
  screen.new_line();
  screen.set_attributes(Sgr::yellow);
  for (std::size_t k = 0; k < knowledge.conclusion_count(); ++k) {
    screen.write_term(word_term(Word::conclusion_echo_prefix));
    write_pair(screen, knowledge, record, knowledge.conclusion(k));
    screen.new_line();
  }
  screen.write_term(word_term(Word::echo_closing_text));
  if (last_answer != nullptr) {
    show_text_at(screen, Sgr::cyan, kParseOnEcho,
                 std::string(sjis_text(Word::parse_lead)) + answer_parse_text(*last_answer));
  }
  type_text_at(screen, Sgr::yellow, {20, 5}, sjis_text(Word::echo_inference_notice));
  type_text_at(screen, Sgr::white, {21, 5}, sjis_text(Word::echo_enter_prompt));
  return console.reader.read_single_key() == kReturnKey;
}

void show_no_frame_screen(Console& console, const Knowledge& knowledge, const Record& record,
                          AttributeIndex conclusion) {
  Screen& screen = console.screen;
  sound_bell(screen);
  screen.clear();
  type_text_at(screen, kUnderlinedWhite, {5, 5}, sjis_text(Word::nf_title));
  type_text_at(screen, Sgr::white, {7, 5}, sjis_text(Word::nf_text));
  screen.set_attributes(Sgr::yellow);
  screen.move_to(8, 1);
  screen.write_term(word_term(Word::conclusion_echo_prefix));
  // The name alone: this conclusion has no value, and write_pair would dereference an empty place.
  screen.write_term(Term::word(knowledge.attribute(conclusion).name));
  screen.set_attributes(Sgr::green);
  screen.move_to(10, 1);
  for (AttributeIndex q = 0; q < knowledge.question_count(); ++q) {
    screen.write_term(word_term(Word::answer_echo_prefix));
    write_pair(screen, knowledge, record, q);
    screen.new_line();
  }
  type_text_at(screen, Sgr::white, {20, 5}, sjis_text(Word::nf_hint));
}

// Goes through the whole record, questions and conclusions alike, so it may run only after
// derive_conclusions has succeeded.
void show_result_screen(Console& console, const Knowledge& knowledge, const Record& record) {
  Screen& screen = console.screen;
  screen.clear();
  sound_bell(screen);
  // The texts keep the attribute last set on the echo screen (white), in record order.
  // The reader has checked that every value a record can hold has its advice.
  for (AttributeIndex a = 0; a < knowledge.attributes().size(); ++a) {
    screen.new_line();
    screen.new_line();
    screen.write_term(Term::word(*knowledge.advice_text(a, *record[a])));
    screen.new_line();
  }
  // Drawn after the texts, over their margins.
  draw_frame(screen, Sgr::cyan, kResultFrame);
  // Row 1 is the frame's top edge, so the title comes after the frame, which would otherwise
  // overwrite it.
  screen.move_to(1, 15);
  screen.write_term(word_term(Word::result_title));
}

}  // namespace bpconsult
