// SPDX-License-Identifier: MIT
#include "support/console_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bpconsult::testing {
namespace {

// Feeds byte streams of Shift-JIS text, control characters and escape sequences to a ConsoleModel
// and checks what a screen of 25 rows and 80 columns would then show. Table-driven cases give a
// stream with the rows and cursor it must leave, and expect_stream runs them; the other tests
// query cells, attributes, counters and recorded controls directly. Each stream starts on a new
// model, so no case depends on another. Rows and columns count from 1, and cursor column 81 means
// that column 80 was filled and the wrap is still pending.
const std::string kCorner = sjis("※");
const std::string kEdge(kFrameEdge);
const std::string kSide(kFrameSide);

// Used to place expected text: a character in column n stands behind blanks(n - 1).
std::string blanks(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

struct StreamCase {
  const char* name;
  std::string stream;
  std::vector<ExpectedRow> screen;  // rows not listed are blank
  // The cursor after the whole stream, not the place of the last character: after an A in column
  // 10 the column is 11.
  int row;
  int column;
};

// Feeds the stream once whole and once a byte at a time: both must give the same cells and
// cursor, since the program writes characters and sequences in pieces of any size.
void expect_stream(const StreamCase& c) {
  SCOPED_TRACE(c.name);
  ConsoleModel whole;
  whole.feed(c.stream);
  EXPECT_TRUE(screen_is(whole, c.screen));
  EXPECT_EQ(whole.row(), c.row);
  EXPECT_EQ(whole.column(), c.column);

  ConsoleModel bytewise;
  // Single bytes cut every sequence and double-byte character at every possible point, so the
  // model has to keep its half-read state from one feed to the next.
  for (char byte : c.stream) bytewise.feed(std::string_view(&byte, 1));
  for (int row = 1; row <= ConsoleModel::kRows; ++row) {
    for (int column = 1; column <= ConsoleModel::kColumns; ++column) {
      // ASSERT leaves the function at the first differing cell; otherwise one early slip could
      // report nearly every cell of the screen.
      ASSERT_EQ(bytewise.cell(row, column), whole.cell(row, column))
          << "fed byte by byte, row " << row << " column " << column;
    }
  }
  EXPECT_EQ(bytewise.row(), whole.row());
  EXPECT_EQ(bytewise.column(), whole.column());
  // A sequence that arrives in pieces must still be recorded once and whole.
  EXPECT_EQ(bytewise.controls(), whole.controls());
}

// Most cases print a character after the move, which shows where the cursor really was. With ESC
// [3D from column 10 the X lands in column 7, behind six blanks, and the cursor ends in column 8.
// A missing or zero parameter counts as 1, and moves stop at the screen's border instead of
// wrapping or scrolling.
TEST(ConsoleModelCursor, PositionsAndMoves) {
  const StreamCase cases[] = {
      {"start at the home position", "A", {{1, "A"}}, 1, 2},
      {"CUP row and column", "\x1b[5;10HA", {{5, blanks(9) + "A"}}, 5, 11},
      {"CUP without parameters", "\x1b[9;9H\x1b[HA", {{1, "A"}}, 1, 2},
      {"CUP with zeros", "\x1b[9;9H\x1b[0;0HA", {{1, "A"}}, 1, 2},
      {"CUP with column 0", "\x1b[5;0HA", {{5, "A"}}, 5, 2},
      {"CUP with a row only", "\x1b[7HA", {{7, "A"}}, 7, 2},
      {"CUP with an empty row", "\x1b[;5HA", {{1, blanks(4) + "A"}}, 1, 6},
      {"CUP clamped to the screen", "\x1b[99;99HA", {{25, blanks(79) + "A"}}, 25, 81},
      {"CUD one row keeps the column", "\x1b[3;10H\x1b[BX", {{4, blanks(9) + "X"}}, 4, 11},
      {"CUD n rows", "\x1b[3;10H\x1b[2BX", {{5, blanks(9) + "X"}}, 5, 11},
      {"CUD 0 moves one row", "\x1b[3;10H\x1b[0BX", {{4, blanks(9) + "X"}}, 4, 11},
      {"CUD stops at row 25", "\x1b[24;1H\x1b[5BX", {{25, "X"}}, 25, 2},
      {"CUB one column", "\x1b[3;10H\x1b[DX", {{3, blanks(8) + "X"}}, 3, 10},
      {"CUB n columns", "\x1b[3;10H\x1b[3DX", {{3, blanks(6) + "X"}}, 3, 8},
      {"CUB stops at column 1", "\x1b[3;10H\x1b[20DX", {{3, "X"}}, 3, 2},
      {"CR goes to column 1", "ABC\rX", {{1, "XBC"}}, 1, 2},
      {"LF keeps the column", "AB\nC", {{1, "AB"}, {2, "  C"}}, 2, 4},
      {"BS steps back", "AB\bC", {{1, "AC"}}, 1, 3},
      {"BS stops at column 1", "\b\bA", {{1, "A"}}, 1, 2},
      {"other controls and DEL show nothing", "A\x01\x0c\x7f\tB", {{1, "AB"}}, 1, 3},
  };
  for (const StreamCase& c : cases) expect_stream(c);
}

// Column 81 has to be a real cursor position. In the frame case the corner fills columns 79-80 and
// leaves the cursor at 81; down one keeps 81, back two gives 79, and the side lands under the
// corner. Were the cursor held at 80, back two would give 78. On row 25 a wrap or LF moves all
// rows up by one, so TWO goes from row 2 to row 1 and a former row 1 is lost.
TEST(ConsoleModelCursor, PastTheEndOfTheRow) {
  const StreamCase cases[] = {
      {"column 80 leaves the cursor past the end", "\x1b[1;80HA", {{1, blanks(79) + "A"}}, 1, 81},
      {"the next character wraps", "\x1b[1;80HAB", {{1, blanks(79) + "A"}, {2, "B"}}, 2, 2},
      // The right side of a frame: a corner in columns 79-80, then down one and back two
      // must stand under the corner, not one column off.
      {"frame corner then down and back two",
       "\x1b[1;79H" + kCorner + "\x1b[B\x1b[2D" + kSide + "\x1b[B\x1b[2D" + kSide,
       {{1, blanks(78) + kCorner}, {2, blanks(78) + kSide}, {3, blanks(78) + kSide}},
       3,
       81},
      {"back one from past the end is column 80",
       "\x1b[1;80HA\x1b[DB",
       {{1, blanks(79) + "B"}},
       1,
       81},
      {"BS from past the end is column 80", "\x1b[1;80HA\bB", {{1, blanks(79) + "B"}}, 1, 81},
      {"CR LF after column 80 does not skip a row",
       "\x1b[1;79H" + kCorner + "\r\nX",
       {{1, blanks(78) + kCorner}, {2, "X"}},
       2,
       2},
      {"a double-byte character wraps rather than split",
       "\x1b[3;80H" + kCorner,
       {{4, kCorner}},
       4,
       3},
      {"wrapping on row 25 scrolls",
       "\x1b[2;1HTWO\x1b[25;80HAB",
       {{1, "TWO"}, {24, blanks(79) + "A"}, {25, "B"}},
       25,
       2},
      {"LF on row 25 scrolls",
       "\x1b[1;1HONE\x1b[2;1HTWO\x1b[25;1HB\nC",
       {{1, "TWO"}, {24, "B"}, {25, " C"}},
       25,
       3},
  };
  for (const StreamCase& c : cases) expect_stream(c);
}

// The counts by which a test tells that a screen fit: a row filled to column 80 is no wrap
// until a character follows it; CR LF there is none either.
TEST(ConsoleModelCursor, WrapsAndScrollsAreCounted) {
  struct Case {
    const char* name;
    std::string stream;
    int wraps;
    int scrolls;
  };
  // A wrap on row 25 raises both counts, since the new row has to be scrolled in; LF there raises
  // only the scrolls. A double-byte character in column 80 wraps at once because its second half
  // has no cell.
  const Case cases[] = {
      {"a full row", "\x1b[1;80HA", 0, 0},
      {"a full row, then CR LF", "\x1b[1;80HA\r\nB", 0, 0},
      {"one character more", "\x1b[1;80HAB", 1, 0},
      {"a double-byte character in column 80", "\x1b[3;80H" + kCorner, 1, 0},
      {"a wrap on row 25", "\x1b[25;80HAB", 1, 1},
      {"LF on row 25", "\x1b[25;1H\n\n", 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleModel m;
    m.feed(c.stream);
    EXPECT_EQ(m.wraps(), c.wraps);
    EXPECT_EQ(m.scrolls(), c.scrolls);
  }
}

TEST(ConsoleModelErase, DisplayAndLine) {
  // Rows 2 and 3 both hold text, so a case can show that the erase reaches the neighbouring row as
  // well as part of the cursor's own.
  const std::string two_rows = "\x1b[2;1HAAAA\x1b[3;1HBBBB";
  // The cursor's own cell is erased in both directions: from row 2, column 3, AA is left, and up
  // to row 3, column 2, BB is left in columns 3-4. Only ED 2 moves the cursor, to the home
  // position; the other erases leave it in place, even on the right half of a character.
  const StreamCase cases[] = {
      {"ED 2 clears and homes", "\x1b[5;5HABC\x1b[2JX", {{1, "X"}}, 1, 2},
      {"ED from the cursor", two_rows + "\x1b[2;3H\x1b[J", {{2, "AA"}}, 2, 3},
      {"ED 0 from the cursor", two_rows + "\x1b[2;3H\x1b[0J", {{2, "AA"}}, 2, 3},
      {"ED 1 up to the cursor", two_rows + "\x1b[3;2H\x1b[1J", {{3, "  BB"}}, 3, 2},
      {"EL from the cursor", "\x1b[4;1HABCDEF\x1b[4;3H\x1b[K", {{4, "AB"}}, 4, 3},
      {"EL at column 1 clears the row", "\x1b[4;1HABCDEF\x1b[4;0H\x1b[K", {}, 4, 1},
      {"EL past the end erases nothing",
       "\x1b[4;75HABCDEF\x1b[K",
       {{4, blanks(74) + "ABCDEF"}},
       4,
       81},
      {"EL on a right half erases the whole character",
       "\x1b[4;1H" + kCorner + kCorner + "\x1b[4;4H\x1b[K",
       {{4, kCorner}},
       4,
       4},
  };
  for (const StreamCase& c : cases) expect_stream(c);
}

// Half-width katakana are single bytes above 0x7F, so a high byte alone does not mean two cells.
// Overwriting one half of a double-byte character must blank the other: ア over columns 2-3 of two
// such characters leaves blanks in columns 1 and 4. In the last case LF is no trail byte, so 0x81
// keeps column 2 for itself, LF still acts, and B lands in column 3 of the next row.
TEST(ConsoleModelText, ShiftJisWidths) {
  const std::string a = sjis("ア");
  const StreamCase cases[] = {
      {"a double-byte character takes two cells", sjis("※A"), {{1, kCorner + "A"}}, 1, 4},
      {"half-width katakana take one cell each", sjis("ｱｲA"), {{1, sjis("ｱｲ") + "A"}}, 1, 4},
      {"a lead byte after katakana is still a lead", sjis("ｱ※"), {{1, sjis("ｱ") + kCorner}}, 1, 4},
      {"writing on a left half blanks the right half", kCorner + "\x1b[1;1HA", {{1, "A"}}, 1, 2},
      {"writing on a right half blanks the left half", kCorner + "\x1b[1;2HA", {{1, " A"}}, 1, 3},
      {"a double-byte character across two others",
       kCorner + kCorner + "\x1b[1;2H" + a,
       {{1, " " + a}},
       1,
       4},
      {"a lead byte without a trail byte stands alone",
       "A\x81\nB",
       {{1, "A\x81"}, {2, "  B"}},
       2,
       4},
  };
  for (const StreamCase& c : cases) expect_stream(c);
}

TEST(ConsoleModelText, CellsOfADoubleByteCharacter) {
  ConsoleModel model;
  // 血 takes columns 5-6 and 圧 columns 7-8. The left cell holds both bytes of a character; the
  // right one is only marked as a continuation, and does not count as blank.
  model.feed("\x1b[2;5H" + sjis("血圧"));
  EXPECT_EQ(model.cell(2, 5).bytes, sjis("血"));
  EXPECT_FALSE(model.cell(2, 5).continuation);
  EXPECT_TRUE(model.cell(2, 6).continuation);
  EXPECT_FALSE(model.is_blank(2, 6));
  EXPECT_TRUE(model.is_blank(2, 9));
  // The last argument is a width in columns, not in bytes or characters: 5 and 4 cover columns
  // 5-8, 6 and 3 cover 6-8, and 1 and 5 cover 1-5.
  EXPECT_EQ(model.text_at(2, 5, 4), sjis("血圧"));
  EXPECT_EQ(model.text_at(2, 6, 3), sjis("圧")) << "a range from a right half leaves it out";
  EXPECT_EQ(model.text_at(2, 1, 5), "    " + sjis("血")) << "a range to a left half has it";
}

TEST(ConsoleModelText, OverwrittenHalvesBecomeBlanks) {
  // ※※ in columns 1-4, then ア over columns 2-3: the halves left over in columns 1 and 4
  // must be plain blanks, not a lone lead or a right half with nothing to its left.
  ConsoleModel model;
  model.feed("\x1b[36m" + kCorner + kCorner + "\x1b[1;2H\x1b[33m" + sjis("ア"));
  EXPECT_TRUE(model.is_blank(1, 1));
  EXPECT_EQ(model.cell(1, 2).bytes, sjis("ア"));
  EXPECT_TRUE(model.cell(1, 3).continuation);
  EXPECT_TRUE(model.is_blank(1, 4));
  // The leftover half was written with 36 in force and overwritten under 33; as a blank it keeps
  // neither.
  EXPECT_EQ(model.attribute_at(1, 4), std::vector<int>{});
}

TEST(ConsoleModelText, CharactersAndSequencesSplitAcrossFeeds) {
  // The slow typing routine writes two bytes at a time, whatever the characters.
  ConsoleModel model;
  // The cuts fall after the lone ESC, inside a parameter list and between lead and trail bytes;
  // the piece A0 82 ends one character and starts the next. A takes column 10 and the two kana
  // 11-14, so the cursor ends at 15.
  for (std::string_view piece : {"\x1b", "[3", ";1", "0H", "A\x82", "\xA0\x82", "\xA2"}) {
    model.feed(piece);
  }
  EXPECT_TRUE(screen_is(model, {{3, blanks(9) + "A" + sjis("あい")}}));
  EXPECT_EQ(model.column(), 15);
  EXPECT_EQ(model.controls(), std::vector<std::string>{"\x1b[3;10H"});
}

TEST(ConsoleModelAttributes, EachSgrReplacesTheWholeAttribute) {
  struct Case {
    const char* name;
    std::string stream;
    int row;
    int column;
    std::vector<int> expected;
  };
  // The row and column name the cell to read, not the cursor. The attribute in force is kept apart
  // from those stored in the cells: erased and scrolled-in cells get an empty one even while 36 is
  // in force, yet text written after the erase has 36 again.
  const Case cases[] = {
      {"none before any SGR", "A", 1, 1, {}},
      {"one number", "\x1b[36mA", 1, 1, {36}},
      {"a list", "\x1b[4;37mA", 1, 1, {4, 37}},
      {"a colour drops the underline", "\x1b[4;37m\x1b[36mA", 1, 1, {36}},
      {"ESC [m resets", "\x1b[5;32m\x1b[mA", 1, 1, {}},
      {"ESC [0m resets", "\x1b[5;32m\x1b[0mA", 1, 1, {}},
      {"both halves of a double-byte character", "\x1b[33m" + kCorner, 1, 2, {33}},
      {"earlier cells keep theirs", "\x1b[31mA\x1b[32mB", 1, 1, {31}},
      {"erased cells are reset", "\x1b[36mABC\x1b[1;2H\x1b[K", 1, 2, {}},
      {"cells cleared by ED are reset", "\x1b[36mABC\x1b[2J", 1, 2, {}},
      {"text after ED keeps the attribute in force", "\x1b[36m\x1b[2JA", 1, 1, {36}},
      {"a scrolled-in row is reset", "\x1b[36m\x1b[25;1HA\n", 25, 1, {}},
      {"a cursor move keeps the attribute", "\x1b[37m\x1b[5;5HA", 5, 5, {37}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleModel model;
    model.feed(c.stream);
    EXPECT_EQ(model.attribute_at(c.row, c.column), c.expected);
  }
}

TEST(ConsoleModelControls, RecordedInOrderAndUnknownOnesIgnored) {
  ConsoleModel model;
  // The 3 belongs to the sequence ESC ) 3 and must not be printed. A goes to column 5 of row 5,
  // then CR takes B to column 1, which gives B, three blanks and A.
  model.feed("\x1b[?25h\x1b[5;5H\x1b)3A\x1b[2;7r\x1b[2 q\x1b\rB\x1b[1;33m");
  // The full record includes the ignored sequences in their place; plain control characters such
  // as CR are not in it.
  EXPECT_EQ(model.controls(),
            (std::vector<std::string>{"\x1b[?25h", "\x1b[5;5H", "\x1b)3", "\x1b[2;7r", "\x1b[2 q",
                                      "\x1b", "\x1b[1;33m"}));
  EXPECT_EQ(model.ignored_controls(),
            (std::vector<std::string>{"\x1b[?25h", "\x1b)3", "\x1b[2;7r", "\x1b[2 q", "\x1b"}));
  // None of the ignored ones printed anything or moved the cursor; the CR after the lone
  // ESC still acted.
  EXPECT_TRUE(screen_is(model, {{5, "B   A"}}));
  EXPECT_EQ(model.attribute(), (std::vector<int>{1, 33}));
}

TEST(ConsoleModelControls, BellsAreCounted) {
  ConsoleModel model;
  model.feed("\a\aA");
  // bells() is a running total that taking does not reset, while take_bells() gives only those
  // since the last take: 2, then 1, then 0, with a total of 3.
  EXPECT_EQ(model.bells(), 2);
  EXPECT_EQ(model.take_bells(), 2);
  model.feed("\a");
  EXPECT_EQ(model.take_bells(), 1);
  EXPECT_EQ(model.take_bells(), 0);
  EXPECT_EQ(model.bells(), 3);
  EXPECT_TRUE(screen_is(model, {{1, "A"}}));
}

TEST(ConsoleModelSupport, RenderAndScreenDump) {
  ConsoleModel model;
  model.feed("\x1b[2;3H" + sjis("血圧") + kEdge);
  const std::string render = model.render_utf8();
  // Row 1 renders as 80 blanks and a line feed, bytes 0 to 80, so the search from 81 finds the end
  // of row 2. That row has 2 blanks, three double-width characters and 72 blanks, 80 columns in
  // all.
  EXPECT_EQ(render.substr(0, render.find('\n', 81) + 1),
            blanks(80) + "\n" + blanks(2) + "血圧ー" + blanks(72) + "\n");

  // The extra blanks at the end of the expected row must make no difference.
  EXPECT_TRUE(screen_is(model, {{2, "  " + sjis("血圧") + kEdge + "   "}}));
  // Row 2 is cut short and row 7 expects text that is not there, so the message must show both,
  // and must leave out row 1, which matches.
  const ::testing::AssertionResult wrong = screen_is(model, {{2, "  " + sjis("血")}, {7, "X"}});
  ASSERT_FALSE(wrong);
  const std::string message = wrong.message();
  EXPECT_NE(message.find("row 2\n  expected |  血|\n  actual   |  血圧ー|"), std::string::npos)
      << message;
  EXPECT_NE(message.find("row 7\n"), std::string::npos) << message;
  EXPECT_EQ(message.find("row 1\n"), std::string::npos) << message;
}

TEST(ConsoleModelSupport, PositionsOffTheScreenThrow) {
  ConsoleModel model;
  EXPECT_THROW(model.cell(0, 1), std::out_of_range);
  EXPECT_THROW(model.cell(26, 1), std::out_of_range);
  // The range starts on the screen but would cover columns 79-81, so its end has to be checked
  // too.
  EXPECT_THROW(model.text_at(1, 79, 3), std::out_of_range);
}

}  // namespace
}  // namespace bpconsult::testing
