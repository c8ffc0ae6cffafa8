// SPDX-License-Identifier: MIT
#include "app/menu.h"

#include <iterator>
#include <optional>

#include "app/consultation.h"
#include "app/readings.h"
#include "app/screen_routines.h"
#include "app/vocabulary.h"
#include "console/control_codes.h"

namespace bpconsult {
namespace {

// Takes the program from the title to its exit code. After the title and the cascades, start_up
// loops over the return prompt, main_menu and run_activity. The menu table serves both the drawing
// of the menu and the matching of keys, so a row added there is shown and can be chosen at once.
// The ActivityEnd that comes back decides whether the loop stops and whether the next return
// prompt is left out.
struct MenuEntry {
  int row;
  TextAttr attr;
  Word label;
  std::optional<int> key;  // none for the group heading
  Activity activity;
};

// All labels are typed at column 14, top to bottom.
constexpr int kLabelColumn = 14;
// The rows are typed in table order. The heading has no key, so main_menu cannot return the
// activity in its row.
const MenuEntry kMenuTable[] = {
    {8, kUnderlinedWhite, Word::menu_label_a, 'a', Activity::kConsultation},
    {10, Sgr::cyan, Word::menu_heading_reference, std::nullopt, Activity::kConsultation},
    {12, Sgr::white, Word::menu_label_b, 'b', Activity::kUsageGuide},
    {13, Sgr::white, Word::menu_label_c, 'c', Activity::kOverviewReading},
    {14, Sgr::white, Word::menu_label_d, 'd', Activity::kSideEffectReading},
    {15, Sgr::white, Word::menu_label_e, 'e', Activity::kImpressionsReading},
    {17, Sgr::white, Word::menu_label_z, 'z', Activity::kExitScreen},
};

// Widths count two-column pieces: 32 of them cover columns 1 to 64, and the height covers rows 1
// to 23.
constexpr FrameLayout kMenuFrame{{1, 1}, {.height = 23, .width = 32}};
// A height of 3 from row 3 leaves row 4 as the one inner row, where the program name is typed.
constexpr FrameLayout kProgramNameFrame{{3, 11}, {.height = 3, .width = 20}};
constexpr FrameLayout kTitleFrame{{4, 4}, {.height = 5, .width = 25}};

// The banner cascades, line 0 to line 6: red to white, in the order of the SGR colours.
constexpr Sgr kCascadeColours[] = {Sgr::red,     Sgr::green, Sgr::yellow, Sgr::blue,
                                   Sgr::magenta, Sgr::cyan,  Sgr::white};
constexpr int kCascadeLines = static_cast<int>(std::size(kCascadeColours));

void draw_main_menu(Console& console) {
  Screen& screen = console.screen;
  // The escape byte must come right before the term that completes its control sequence, with no
  // other output between them.
  screen.put_byte(kEscape);
  screen.write_term(word_term(Word::menu_mode_sequence));
  // A wrong key brings the program back here, so the old menu and the key's echo have to go first.
  screen.clear();
  screen.set_attributes(Sgr::reset);
  draw_frame(screen, Sgr::cyan, kMenuFrame);
  show_text_at(screen, Sgr::white, {1, 10}, sjis_text(Word::series_title));
  draw_frame(screen, Sgr::cyan, kProgramNameFrame);
  type_text_at(screen, Sgr::white, {4, 14}, sjis_text(Word::program_name));
  for (const MenuEntry& entry : kMenuTable) {
    type_text_at(screen, entry.attr, {entry.row, kLabelColumn}, sjis_text(entry.label));
  }
  type_text_at(screen, Sgr::white, {20, 20}, sjis_text(Word::menu_instruction_key));
  type_text_at(screen, Sgr::yellow, {21, 20}, sjis_text(Word::menu_instruction_care));
}

}  // namespace

int start_up(Console& console, const RunOptions& options) {
  console.screen.clear();
  title_screen(console);
  banner_cascade(console, CascadeSide::kLeft);
  banner_cascade(console, CascadeSide::kRight);
  // False at the start, so the return prompt also comes before the first menu.
  bool prompt_answered = false;
  for (;;) {
    if (!prompt_answered) return_to_menu_prompt(console);
    const ActivityEnd end = run_activity(console, main_menu(console), options);
    // Tests whether there is a code, not its value: the exit screen's 0 ends the loop too.
    if (end.exit_code) return *end.exit_code;
    // Set anew in each round, so an answered prompt saves one return prompt and no more.
    prompt_answered = end.prompt_answered;
  }
}

void title_screen(Console& console) {
  Screen& screen = console.screen;
  draw_frame(screen, Sgr::white, kTitleFrame);
  show_text_at(screen, Sgr::white, {6, 9}, sjis_text(Word::program_title));
  show_text_at(screen, Sgr::yellow, {7, 13}, sjis_text(Word::subtitle));
}

void banner_cascade(Console& console, CascadeSide side) {
  // Line k stands at row k + 9; the left cascade at column k + 4, the right one at 34 - k:
  // two diagonals that start together at row 15 and spread apart towards row 9, each line
  // one colour further from white.
  Screen& screen = console.screen;
  // Runs from the bottom row up: k = 6 is white at row 15, column 10 on the left or 28 on the
  // right; k = 0 is red at row 9, column 4 or 34.
  for (int k = kCascadeLines - 1; k >= 0; --k) {
    screen.move_to(k + 9, side == CascadeSide::kLeft ? k + 4 : 34 - k);
    screen.set_attributes(kCascadeColours[k]);
    screen.write_term(word_term(Word::banner_word));
    screen.new_line();
  }
}

Activity main_menu(Console& console) {
  for (;;) {
    draw_main_menu(console);
    const int key = console.reader.read_single_key();
    for (const MenuEntry& entry : kMenuTable) {
      // An empty key is unequal to every int, which skips the heading. The match is exact, so a
      // capital A is a wrong key.
      if (entry.key == key) return entry.activity;
    }
    sound_bell(console.screen);
  }
}

ActivityEnd run_activity(Console& console, Activity activity, const RunOptions& options) {
  switch (activity) {
    case Activity::kConsultation:
      return {.exit_code = std::nullopt, .prompt_answered = run_consultation(console, options)};
    case Activity::kUsageGuide:
      usage_guide(console);
      // The empty result means no exit code and no prompt answered, so start_up shows the return
      // prompt next.
      return {};
    case Activity::kOverviewReading:
      overview_reading(console);
      return {};
    case Activity::kSideEffectReading:
      side_effect_reading(console);
      return {};
    case Activity::kImpressionsReading:
      impressions_reading(console);
      return {};
    case Activity::kExitScreen:
      return {.exit_code = exit_screen(console), .prompt_answered = false};
  }
  // Every enumerator has returned above; a value outside them ends like a reading.
  return {};
}

}  // namespace bpconsult
