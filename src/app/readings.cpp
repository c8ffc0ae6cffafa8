// SPDX-License-Identifier: MIT
#include "app/readings.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "app/vocabulary.h"
#include "console/control_codes.h"
#include "console/screen/target_console.h"
#include "embedded/page_c1.h"
#include "embedded/page_c2.h"
#include "embedded/page_c3.h"
#include "embedded/page_e1.h"

namespace bpconsult {
namespace {

using enum Word;

// A text written at a place on a composed screen.
struct PlacedText {
  int row;
  int column;
  Word text;
};

// Where the cursor stands after a page written from the top-left corner: right after its last
// line, the prompt, which has no line end of its own.
ScreenPos end_of_page(std::string_view page) {
  int row = 1;
  std::size_t line_start = 0;
  for (std::size_t at = page.find("\r\n"); at != std::string_view::npos;
       at = page.find("\r\n", line_start)) {
    ++row;
    line_start = at + 2;
  }
  return {row, text_columns(page.substr(line_start)) + 1};
}

void show_page(Console& console, std::string_view page) {
  console.screen.set_attributes(Sgr::reset);
  show_text_page(console.screen, page);
  wait_for_return(console, end_of_page(page));
}

// Blanks over the one or two columns that a key's echo took, without running past the
// right edge of the screen, and the cursor back in its place.
void erase_echo(Screen& screen, ScreenPos echo_at) {
  screen.move_to(echo_at.row, echo_at.column);
  screen.spaces(static_cast<std::size_t>(std::clamp(kConsoleColumns + 1 - echo_at.column, 0, 2)));
  screen.move_to(echo_at.row, echo_at.column);
}

constexpr PlacedText kGuideRows[] = {
    {3, 1, guide_row_3},   {4, 1, guide_row_4},   {5, 1, guide_row_5},   {7, 1, guide_row_7},
    {8, 1, guide_row_8},   {10, 1, guide_row_10}, {11, 1, guide_row_11}, {13, 1, guide_row_13},
    {14, 1, guide_row_14}, {15, 1, guide_row_15},
};
constexpr PlacedText kGuideCareRows[] = {{17, 1, guide_row_17}, {18, 1, guide_row_18}};
// This edition's line under the guide: the guide is the original's wording, and the directions
// it speaks of are study aids.
constexpr PlacedText kGuideNote[] = {{20, 1, guide_note}};

// Table d1: rows 3 to 20, each one text from column 10.
constexpr Word kSideEffectRows[] = {
    d1_row_3,  d1_row_4,  d1_row_5,  d1_row_6,  d1_row_7,  d1_row_8,
    d1_row_9,  d1_row_10, d1_row_11, d1_row_12, d1_row_13, d1_row_14,
    d1_row_15, d1_row_16, d1_row_17, d1_row_18, d1_row_19, d1_row_20,
};
constexpr int kSideEffectFirstRow = 3;
constexpr int kSideEffectColumn = 10;
constexpr ScreenPos kSideEffectPrompt{22, 15};
// Below the frame: the tables are the older view, and the next screen says how.
constexpr ScreenPos kSideEffectCaveat{24, 10};
constexpr FrameLayout kSideEffectFrame{{1, 1}, {.height = 23, .width = 39}};

// Table d2, top to bottom.
constexpr PlacedText kAvoidRows[] = {
    {5, 10, d2_title},  {6, 8, d2_rule},  {7, 12, d2_header}, {8, 8, d2_rule},  {9, 8, d2_row_9},
    {10, 8, d2_row_10}, {11, 8, d2_rule}, {12, 8, d2_row_12}, {13, 8, d2_rule},
};
// Under it, how both tables differ from today's treatment: a reader who goes straight to
// these tables must not take them as a reason to stop a drug.
constexpr PlacedText kAvoidCaveatRows[] = {
    {15, 8, d2_caveat_15}, {16, 8, d2_caveat_16}, {17, 8, d2_caveat_17},
    {18, 8, d2_caveat_18}, {19, 8, d2_caveat_19}, {20, 8, d2_caveat_20},
};

constexpr Word kAfterwordLines[] = {afterword_1, afterword_2, afterword_3,
                                    afterword_4, afterword_5, afterword_6};
constexpr int kAfterwordFirstRow = 10;
constexpr int kAfterwordColumn = 10;
constexpr FrameLayout kAfterwordFrame{{8, 7}, {.height = 10, .width = 20}};

void type_rows(Screen& screen, const TextAttr& attr, std::span<const PlacedText> rows) {
  for (const PlacedText& row : rows) {
    type_text_at(screen, attr, {row.row, row.column}, sjis_text(row.text));
  }
}

void show_side_effect_table(Console& console) {
  Screen& screen = console.screen;
  screen.clear();
  sound_bell(screen);
  draw_frame(screen, Sgr::cyan, kSideEffectFrame);
  type_text_at(screen, kUnderlinedWhite, {1, 15}, sjis_text(d1_title));
  int row = kSideEffectFirstRow;
  for (Word line : kSideEffectRows) {
    type_text_at(screen, Sgr::white, {row++, kSideEffectColumn}, sjis_text(line));
  }
  type_text_at(screen, Sgr::yellow, kSideEffectCaveat, sjis_text(d1_caveat));
  type_text_at(screen, Sgr::yellow, {21, 15}, sjis_text(d1_next_notice));
  type_text_at(screen, Sgr::yellow, kSideEffectPrompt, sjis_text(d1_return_prompt));
  wait_for_return(console, {kSideEffectPrompt.row,
                            kSideEffectPrompt.column + text_columns(sjis_text(d1_return_prompt))});
}

void show_drugs_to_avoid(Console& console) {
  Screen& screen = console.screen;
  screen.clear();
  sound_bell(screen);
  type_rows(screen, Sgr::white, kAvoidRows);
  type_rows(screen, Sgr::yellow, kAvoidCaveatRows);
}

}  // namespace

void usage_guide(Console& console) {
  Screen& screen = console.screen;
  screen.clear();
  type_text_at(screen, kUnderlinedWhite, {1, 10}, sjis_text(guide_title));
  type_rows(screen, Sgr::white, kGuideRows);
  type_rows(screen, Sgr::green, kGuideCareRows);
  type_rows(screen, Sgr::yellow, kGuideNote);
}

void overview_reading(Console& console) {
  show_page(console, embedded::page_c1);
  show_page(console, embedded::page_c2);
  show_page(console, embedded::page_c3);
}

void side_effect_reading(Console& console) {
  show_side_effect_table(console);
  show_drugs_to_avoid(console);
}

void impressions_reading(Console& console) {
  show_page(console, embedded::page_e1);
}

int exit_screen(Console& console) {
  Screen& screen = console.screen;
  sound_bell(screen);
  screen.clear();
  show_text_at(screen, kUnderlinedWhite, {1, 15}, sjis_text(memo_title));
  // Both memo lines are longer than a screen row and run on into the next one.
  show_text_at(screen, Sgr::cyan, {3, 1}, sjis_text(memo_precautions));
  show_text_at(screen, Sgr::white, {5, 1}, sjis_text(memo_nursing));
  draw_frame(screen, Sgr::cyan, kAfterwordFrame);
  type_text_at(screen, kUnderlinedWhite, {8, 20}, sjis_text(afterword_title));
  int row = kAfterwordFirstRow;
  for (Word line : kAfterwordLines) {
    type_text_at(screen, Sgr::white, {row++, kAfterwordColumn}, sjis_text(line));
  }
  screen.new_line();
  screen.new_line();
  screen.put_byte(kEscape);
  screen.write_term(word_term(exit_mode_sequence));
  return 0;  // the program's normal end
}

void wait_for_return(Console& console, ScreenPos echo_at) {
  AnswerReader& reader = console.reader;
  // A double-byte character is one wrong key (AnswerReader::read_single_key).
  for (int key = reader.read_single_key(); key != kReturnKey; key = reader.read_single_key()) {
    sound_bell(console.screen);
    erase_echo(console.screen, echo_at);
  }
}

}  // namespace bpconsult
