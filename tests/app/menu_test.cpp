// SPDX-License-Identifier: MIT
#include "app/menu.h"

#include <gtest/gtest.h>

#include "app/screen_routines.h"
#include "support/app_fixture.h"
#include "support/sjis.h"

namespace bpconsult {
namespace {

using testing::AppConsole;
using testing::ConsoleModel;
using testing::kFrameCorner;
using testing::kFrameEdge;
using testing::kFrameSide;
using testing::occurrences;
using testing::word;

// The title block in its frame, and the two cascades of the banner word: two diagonals that
// start together at row 15 and spread apart towards row 9, red at the top to white at the
// bottom.
TEST(Menu, TitleScreenAndCascades) {
  AppConsole app;
  app.screen.clear();
  title_screen(app.console);
  banner_cascade(app.console, CascadeSide::kLeft);
  banner_cascade(app.console, CascadeSide::kRight);
  ConsoleModel m = app.model();
  EXPECT_EQ(m.text_at(4, 4, 2), kFrameCorner);
  EXPECT_EQ(m.text_at(4, 52, 2), kFrameCorner);
  EXPECT_EQ(m.text_at(8, 4, 2), kFrameCorner);
  EXPECT_EQ(m.text_at(6, 52, 2), kFrameSide);
  EXPECT_EQ(m.text_at(6, 9, 41), word(Word::program_title));
  EXPECT_EQ(m.attribute_at(6, 9), std::vector<int>{37});
  EXPECT_EQ(m.text_at(7, 13, 29), word(Word::subtitle));
  EXPECT_EQ(m.attribute_at(7, 13), std::vector<int>{33});
  struct Line {
    int row, left_column, right_column, colour;
  };
  const Line lines[] = {
      {9, 4, 34, 31},  {10, 5, 33, 32}, {11, 6, 32, 33},  {12, 7, 31, 34},
      {13, 8, 30, 35}, {14, 9, 29, 36}, {15, 10, 28, 37},
  };
  const std::string banner = word(Word::banner_word);
  const int width = static_cast<int>(banner.size());
  for (const Line& line : lines) {
    SCOPED_TRACE("row " + std::to_string(line.row));
    EXPECT_EQ(m.text_at(line.row, line.left_column, width), banner);
    EXPECT_EQ(m.text_at(line.row, line.right_column, width), banner);
    EXPECT_EQ(m.attribute_at(line.row, line.left_column), std::vector<int>{line.colour});
    EXPECT_EQ(m.attribute_at(line.row, line.right_column), std::vector<int>{line.colour});
  }
}

// The prompt rings and shows itself on row 25 until w; W and other keys start it again.
TEST(Menu, ReturnPromptWaitsForW) {
  AppConsole app("Wxw");
  return_to_menu_prompt(app.console);
  EXPECT_TRUE(app.input.finished());
  ConsoleModel m = app.model();
  EXPECT_EQ(m.bells(), 3);
  EXPECT_TRUE(testing::screen_is(m, {{25, std::string(9, ' ') + word(Word::return_prompt_text)}}));
  EXPECT_EQ(m.attribute_at(25, 10), std::vector<int>{33});
}

// The menu: its two frames, the series title over the top edge, the labels and the two
// instruction lines; the cursor waits after the second one.
TEST(Menu, MenuScreen) {
  AppConsole app("a");
  EXPECT_EQ(main_menu(app.console), Activity::kConsultation);
  ConsoleModel m = app.model();
  EXPECT_EQ(m.text_at(1, 1, 2), kFrameCorner);
  EXPECT_EQ(m.text_at(1, 63, 2), kFrameCorner);
  EXPECT_EQ(m.text_at(23, 63, 2), kFrameCorner);
  EXPECT_EQ(m.text_at(12, 63, 2), kFrameSide);
  EXPECT_EQ(m.text_at(1, 10, 39), word(Word::series_title));
  EXPECT_EQ(m.text_at(1, 49, 2), kFrameEdge);  // the edge goes on after the title
  EXPECT_EQ(m.text_at(3, 11, 2), kFrameCorner);
  EXPECT_EQ(m.text_at(5, 49, 2), kFrameCorner);
  EXPECT_EQ(m.text_at(4, 14, 33), word(Word::program_name));
  struct Row {
    int row;
    Word label;
    std::vector<int> attribute;
  };
  const Row rows[] = {
      {8, Word::menu_label_a, {4, 37}}, {10, Word::menu_heading_reference, {36}},
      {12, Word::menu_label_b, {37}},   {13, Word::menu_label_c, {37}},
      {14, Word::menu_label_d, {37}},   {15, Word::menu_label_e, {37}},
      {17, Word::menu_label_z, {37}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(enumerator_name(r.label)));
    const std::string label = word(r.label);
    EXPECT_EQ(m.text_at(r.row, 14, static_cast<int>(label.size())), label);
    EXPECT_EQ(m.attribute_at(r.row, 14), r.attribute);
  }
  EXPECT_EQ(m.text_at(20, 20, 20), word(Word::menu_instruction_key));
  EXPECT_EQ(m.attribute_at(20, 20), std::vector<int>{37});
  EXPECT_EQ(m.text_at(21, 20, 22), word(Word::menu_instruction_care));
  EXPECT_EQ(m.attribute_at(21, 20), std::vector<int>{33});
  EXPECT_EQ(m.row(), 21);
  EXPECT_EQ(m.column(), 42);
  // The mode sequence goes before the clear.
  const std::string mode = std::string("\x1b").append(word(Word::menu_mode_sequence));
  EXPECT_EQ(app.output.bytes().rfind(mode + "\x1b[2J", 0), 0u);
}

// Each menu letter names its activity at once; any other key rings once and the whole menu
// is drawn again.
TEST(Menu, KeysAndRedraws) {
  const std::pair<const char*, Activity> letters[] = {
      {"a", Activity::kConsultation},       {"b", Activity::kUsageGuide},
      {"c", Activity::kOverviewReading},    {"d", Activity::kSideEffectReading},
      {"e", Activity::kImpressionsReading}, {"z", Activity::kExitScreen},
  };
  for (const auto& [keys, activity] : letters) {
    SCOPED_TRACE(keys);
    AppConsole app(keys);
    EXPECT_EQ(main_menu(app.console), activity);
    EXPECT_EQ(app.model().bells(), 0);
  }
  for (const char* wrong : {"A", "1", "\r", "q", " "}) {
    SCOPED_TRACE(::testing::PrintToString(wrong));
    AppConsole app(std::string(wrong) + "b");
    EXPECT_EQ(main_menu(app.console), Activity::kUsageGuide);
    EXPECT_EQ(app.model().bells(), 1);
    EXPECT_EQ(
        occurrences(app.output.bytes(),
                    std::string("\x1b").append(word(Word::menu_mode_sequence)).append("\x1b[2J")),
        2);
    EXPECT_EQ(occurrences(app.output.bytes(), word(Word::menu_instruction_care)), 2);
  }
}

}  // namespace
}  // namespace bpconsult
