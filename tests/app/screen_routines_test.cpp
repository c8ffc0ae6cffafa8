// SPDX-License-Identifier: MIT
#include "app/screen_routines.h"

#include <gtest/gtest.h>

#include "support/console_model.h"
#include "support/recording_output.h"

namespace bpconsult {
namespace {

using testing::RecordingOutput;

// Slow typing: attribute, position, then the bytes in pairs with a pause after each pair,
// and a last odd byte alone.
TEST(ScreenRoutines, TypeTextAtWritesPairsAndPauses) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> events;
  };
  std::vector<std::string> thirty_three{"\x1b[37m", "\x1b[4;14H"};
  for (int i = 0; i < 16; ++i) {
    thirty_three.push_back(std::string(1, static_cast<char>('a' + i)));
    thirty_three.push_back(std::string(1, static_cast<char>('A' + i)));
    thirty_three.push_back("<pause 800>");
  }
  thirty_three.push_back("!");
  std::string text33;
  for (int i = 0; i < 16; ++i) {
    text33 += static_cast<char>('a' + i);
    text33 += static_cast<char>('A' + i);
  }
  text33 += '!';
  const Case cases[] = {
      {"empty", "", {"\x1b[37m", "\x1b[4;14H"}},
      {"one byte", "x", {"\x1b[37m", "\x1b[4;14H", "x"}},
      // A pair may hold the second byte of one character and the first of the next.
      {"straddling pairs",
       "a\x81\xA6",
       {"\x1b[37m", "\x1b[4;14H", "a", "\x81", "<pause 800>", "\xA6"}},
      {"33 bytes", text33, thirty_three},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingOutput out;
    Screen screen(out);
    type_text_at(screen, Sgr::white, {4, 14}, c.text);
    EXPECT_EQ(out.events(), c.events);
  }
}

TEST(ScreenRoutines, ShowTextAtAndPage) {
  RecordingOutput out;
  Screen screen(out);
  show_text_at(screen, kUnderlinedWhite, {6, 9}, "title");
  show_text_page(screen, "l1\r\nl2");
  EXPECT_EQ(out.bytes(), "\x1b[4;37m\x1b[6;9Htitle\x1b[2Jl1\r\nl2");
}

TEST(ScreenRoutines, EraseLinesAndBell) {
  RecordingOutput out;
  Screen screen(out);
  erase_lines(screen, 4, 0);
  EXPECT_EQ(out.bytes(), "");
  erase_lines(screen, 4, 2);
  sound_bell(screen);
  EXPECT_EQ(out.bytes(), "\x1b[4;0H\x1b[K\x1b[5;0H\x1b[K\x07");
}

// A pause hands its count to the device, zero included, and writes nothing.
TEST(ScreenRoutines, PauseWritesNothing) {
  for (int steps : {0, 800}) {
    SCOPED_TRACE(steps);
    RecordingOutput out;
    Screen screen(out);
    pause_steps(screen, steps);
    EXPECT_EQ(out.events(), std::vector<std::string>{"<pause " + std::to_string(steps) + ">"});
    EXPECT_EQ(out.bytes(), "");
  }
}

// A frame of height or width 2 or less fails before writing anything, its attribute
// included; 3 each way is the smallest that is drawn.
TEST(ScreenRoutines, FrameTooSmallWritesNothing) {
  struct Case {
    FrameSize size;
    bool drawn;
  };
  const Case cases[] = {
      {{.height = 2, .width = 10}, false}, {{.height = 10, .width = 2}, false},
      {{.height = 2, .width = 2}, false},  {{.height = 0, .width = 3}, false},
      {{.height = -3, .width = 5}, false}, {{.height = 3, .width = 3}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size.height) + "x" + std::to_string(c.size.width));
    RecordingOutput out;
    Screen screen(out);
    EXPECT_EQ(draw_frame(screen, Sgr::cyan, {1, 1}, c.size), c.drawn);
    if (!c.drawn) {
      EXPECT_EQ(out.events(), std::vector<std::string>{});
    }
  }
}

// The smallest frame, as bytes: corner, edges, corner; right side down the inside; left side.
TEST(ScreenRoutines, FrameBytes) {
  RecordingOutput out;
  Screen screen(out);
  ASSERT_TRUE(draw_frame(screen, Sgr::cyan, {3, 11}, {.height = 3, .width = 3}));
  const std::string corner = "\x81\xA6", edge = "\x86\xA3", side = "\x86\xA5";
  EXPECT_EQ(out.bytes(), "\x1b[36m\x1b[3;11H" + corner + edge + corner + "\x1b[B\x1b[2D" + side +
                             "\x1b[B\x1b[2D" + "\x1b[4;11H" + side + "\x1b[B\x1b[2D" + corner +
                             edge + corner);
}

}  // namespace
}  // namespace bpconsult

namespace bpconsult {
namespace {

using testing::ConsoleModel;

// The frames the screens use, cell by cell on the console: corners, edges, sides, an empty
// inside, and nothing outside the rectangle.
TEST(ScreenRoutines, FrameCells) {
  struct Case {
    ScreenPos corner;
    int height, width;
    int last_row, last_column;
  };
  const Case cases[] = {
      {{4, 4}, 5, 25, 8, 53},    // title
      {{1, 1}, 23, 32, 23, 64},  // menu
      {{3, 11}, 3, 20, 5, 50},   // program name, one inner row
      {{1, 1}, 3, 40, 3, 80},    // question frame, the full width
      {{1, 1}, 20, 39, 20, 78},  // result frame
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.corner.row) + "," + std::to_string(c.corner.column) + " " +
                 std::to_string(c.height) + "x" + std::to_string(c.width));
    RecordingOutput out;
    Screen screen(out);
    ASSERT_TRUE(draw_frame(screen, Sgr::cyan, c.corner, {.height = c.height, .width = c.width}));
    ConsoleModel model;
    model.feed(out.bytes());
    for (int row = 1; row <= ConsoleModel::kRows; ++row) {
      // Every piece covers (column, column + 1), columns counted from the frame's corner.
      const int offset = (c.corner.column - 1) % 2;
      for (int column = 1 + offset; column < ConsoleModel::kColumns; column += 2) {
        const bool inside_rows = row >= c.corner.row && row <= c.last_row;
        const bool inside_columns = column >= c.corner.column && column < c.last_column;
        const bool top_or_bottom = row == c.corner.row || row == c.last_row;
        const bool left_or_right = column == c.corner.column || column == c.last_column - 1;
        std::string expected = "  ";
        if (inside_rows && inside_columns) {
          if (top_or_bottom && left_or_right) {
            expected = "\x81\xA6";
          } else if (top_or_bottom) {
            expected = "\x86\xA3";
          } else if (left_or_right) {
            expected = "\x86\xA5";
          }
        }
        const std::string got = model.text_at(row, column, 2);
        ASSERT_EQ(got, expected) << "row " << row << " column " << column << "\n"
                                 << model.render_utf8();
        if (expected != "  ") {
          EXPECT_EQ(model.attribute_at(row, column), std::vector<int>{36});
        }
      }
    }
  }
}

}  // namespace
}  // namespace bpconsult
