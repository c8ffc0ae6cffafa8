// SPDX-License-Identifier: MIT
// The target console's reading of the stream: each row's bytes, through the parser, leave
// the cursor and the named cells as the target console leaves them.
#include "console/terminal/console_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/terminal/console_parser.h"

namespace bpconsult {
namespace {

using Part = CellGrid::Part;

// One position of the grid, compared once all of a case's bytes have gone through the parser into
// the state. Rows and columns count from 1, as in the cursor sequences. A double-byte character
// takes two entries: the left half holds both bytes, the right half an empty text.
struct ExpectedCell {
  int row;
  int column;
  std::string text;  // "" in a right half
  Part part;
  // Compared even where a row leaves it out, so an omitted value asserts a plain cell. The blank
  // left by a cut reverse-video character is tested this way.
  std::string attributes = "";  // the whole SGR the cell was drawn in; "" for plain
};

TEST(ConsoleState, ReadsTheStreamAsTheTargetConsole) {
  struct Case {
    const char* name;
    std::string bytes;
    // The cursor after the last byte. Column 81 is a valid value: the row is full and the wrap
    // waits for the next character.
    int row;
    int column;
    std::vector<ExpectedCell> cells;
  };
  // After "a" at 2;80 the cursor reads column 81; a "b" then lands in 3;1 and leaves column 2.
  // Movements count from that 81, so two back gives 79. On row 25 the wrap scrolls, which is why
  // the "a" written at 25;80 is expected at 24;80. An SGR replaces the one before: after 4;37 a
  // bare 36 is expected as 0;36, without the underline.
  const Case cases[] = {
      {"characters, CR and LF (the column stays)",
       "ab\x82\xA0\n",
       2,
       5,
       {{1, 1, "a", Part::kSingle}, {1, 3, "\x82\xA0", Part::kLeft}, {1, 4, "", Part::kRight}}},
      {"a character in column 80 leaves the cursor past the end",
       "\x1b[2;80Ha",
       2,
       81,
       {{2, 80, "a", Part::kSingle}}},
      {"the next character wraps", "\x1b[2;80Hab", 3, 2, {{3, 1, "b", Part::kSingle}}},
      {"a double-byte character that would start in column 80 wraps",
       "\x1b[4;80H\x82\xA0",
       5,
       3,
       {{4, 80, " ", Part::kSingle}, {5, 1, "\x82\xA0", Part::kLeft}}},
      {"a wrap on the last row scrolls",
       "\x1b[25;80Hab",
       25,
       2,
       {{24, 80, "a", Part::kSingle}, {25, 1, "b", Part::kSingle}}},
      {"a write over a right half blanks the left in plain attributes",
       "\x1b[7m\x82\xA0\x1b[m\x1b[1;2Hx",
       1,
       3,
       {{1, 1, " ", Part::kSingle}, {1, 2, "x", Part::kSingle}}},
      {"an erase of a left half blanks the right",
       "\x1b[1;5H\x82\xA0\x1b[1;1H\x1b[1;5H\x1b[1K",
       1,
       5,
       {{1, 5, " ", Part::kSingle}, {1, 6, " ", Part::kSingle}}},
      {"ESC [K past the end erases nothing",
       "\x1b[1;80Hz\x1b[K",
       1,
       81,
       {{1, 80, "z", Part::kSingle}}},
      {"BS past the end goes to column 80, at column 1 nowhere",
       "\x1b[1;80Hz\b\x1b[2;1H\b",
       2,
       1,
       {}},
      {"a cursor-back past the end counts from column 81", "\x1b[1;80Hz\x1b[2D", 1, 79, {}},
      {"cursor movements stop at the edges", "\x1b[99;99H\x1b[5B\x1b[200D", 25, 1, {}},
      {"ESC [2J homes and clears", "\x1b[3;3Hx\x1b[2J", 1, 1, {{3, 3, " ", Part::kSingle}}},
      {"ESC [J from the cursor to the end",
       "\x1b[3;3Hxy\x1b[4;1Hz\x1b[3;4H\x1b[J",
       3,
       4,
       {{3, 3, "x", Part::kSingle}, {3, 4, " ", Part::kSingle}, {4, 1, " ", Part::kSingle}}},
      {"each SGR sets the whole attribute",
       "\x1b[4;37mA\x1b[36mB\x1b[0;36mC\x1b[mD",
       1,
       5,
       {{1, 1, "A", Part::kSingle, "\x1b[0;4;37m"},
        {1, 2, "B", Part::kSingle, "\x1b[0;36m"},
        {1, 3, "C", Part::kSingle, "\x1b[0;36m"},
        {1, 4, "D", Part::kSingle}}},
      {"sequences the target does not act on do nothing",
       "\x1b[5;5H\x1b[?25l\x1b[2;3Z\x1b(B",
       5,
       5,
       {}},
      {"a lead byte alone holds the replacement", "\x82\r", 1, 1, {{1, 1, "?", Part::kSingle}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // New for each case, so that neither the cursor nor half a character carries over.
    ConsoleParser parser;
    ConsoleState state;
    for (char byte : c.bytes) parser.take(static_cast<unsigned char>(byte), state);
    EXPECT_EQ(state.row(), c.row);
    EXPECT_EQ(state.column(), c.column);
    // Cells not listed go unchecked; an empty list tests the cursor alone.
    for (const ExpectedCell& cell : c.cells) {
      SCOPED_TRACE(::testing::Message() << "cell " << cell.row << ";" << cell.column);
      const CellGrid::Cell& got = state.grid().at(cell.row, cell.column);
      EXPECT_EQ(got.text(), cell.text);
      EXPECT_EQ(got.part, cell.part);
      EXPECT_EQ(state.attributes(got.attribute), cell.attributes);
    }
  }
}

// What a mender asks before it writes: the halves a write or an erase cuts, one run where
// the two touch.
TEST(ConsoleState, NamesTheHalvesAWriteWouldCut) {
  struct Case {
    const char* name;
    CellGrid::Span columns;
    std::vector<CellGrid::Span> runs;
  };
  // Double-byte characters in columns 1-2, 3-4 and 7-8; a single one in 5.
  const std::string line = "\x82\xA0\x82\xA2x \x82\xA4";
  // Spans include both ends. Runs name whole characters, not just the half outside the span: {2,
  // 2} gives {1, 2}. Span {2, 3} cuts 1-2 and 3-4, which touch and merge into {1, 4}. In {2, 7}
  // the pair in 3-4 lies wholly inside and is not reported, so two runs remain.
  const Case cases[] = {
      {"whole characters", {1, 4}, {}},
      {"a right half", {2, 2}, {{1, 2}}},
      {"a left half", {7, 7}, {{7, 8}}},
      {"a right half and the left half after it", {2, 3}, {{1, 4}}},
      {"halves at both ends of a longer run", {2, 7}, {{1, 2}, {7, 8}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleParser parser;
    ConsoleState state;
    for (char byte : line) parser.take(static_cast<unsigned char>(byte), state);
    const CutRuns cut = state.cut_by(c.columns);
    // Must stop the test on a mismatch: the loop indexes the expected runs up to cut.count and
    // would read past their end.
    ASSERT_EQ(cut.count, c.runs.size());
    for (std::size_t i = 0; i < cut.count; ++i) EXPECT_EQ(cut.runs[i], c.runs[i]);
  }
}

}  // namespace
}  // namespace bpconsult
