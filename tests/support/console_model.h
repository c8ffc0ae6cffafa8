// SPDX-License-Identifier: MIT
// A model of the program's 80x25 console for tests: it is fed the raw output stream and keeps
// every cell's character and attribute, so a test can check a screen cell by cell.
//
// It follows the rules of the console the program is written for, not those of a modern
// terminal emulator:
//   - Shift-JIS: a lead byte 81-9F or E0-FC and the byte after it are one character in two
//     cells; every other byte from 0x20 up, except 0x7F, is one character in one cell
//     (ASCII, half-width katakana A1-DF). Writing over one half of a double-byte character
//     blanks the other half.
//   - After a character lands in column 80 the cursor stands past the end of the row
//     (column() == 81). The next character first wraps to column 1 of the next row,
//     scrolling when on row 25; cursor movement from there counts from column 81, so
//     ESC [D goes to column 80 and ESC [2D to column 79.
//   - ESC [2J clears the screen and homes the cursor.
//   - SGR replaces the attribute as a whole: ESC [4;37m gives {4, 37}, and ESC [36m after it
//     gives {36} alone. ESC [m and ESC [0m give the reset attribute, the empty list.
//   - CR, LF (next row, same column), BS and BEL act; other C0 controls are ignored.
//   - CUP H, CUD B, CUB D, ED J, EL K and SGR m act; any other escape sequence is recorded
//     and otherwise ignored.
//
// Bytes may arrive in pieces of any size: a double-byte character or an escape sequence may
// be split over several feed() calls.
//
// The model reads the stream in its own way, on purpose unlike the terminal layer's byte-by-
// byte state machine: it keeps the bytes not yet taken and cuts whole pieces (a character, a
// control, an escape sequence) off their front, waiting while the front is incomplete. So a
// fault in the terminal layer's reading is not shared by the model that checks it. Only the
// facts of the encoding, which byte leads a double-byte character and which may follow it,
// come from the one place the program takes them from (console/screen/target_console.h).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "support/sjis.h"

namespace bpconsult::testing {

class ConsoleModel {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  struct Cell {
    std::string bytes = " ";     // the character's Shift-JIS bytes; empty in a continuation cell
    bool continuation = false;   // the right half of the double-byte character to its left
    std::vector<int> attribute;  // the attribute it was written with; {} for reset

    friend bool operator==(const Cell&, const Cell&) = default;
  };

  ConsoleModel();

  void feed(std::string_view bytes);

  // Rows and columns count from 1; a position off the screen throws std::out_of_range.
  const Cell& cell(int row, int column) const;
  // The bytes of the row's 80 columns, trailing blanks included.
  std::string row_text(int row) const;
  // The bytes of the characters standing in those columns. A continuation cell adds
  // nothing, so a range that ends on a lead cell gives the whole character and one that
  // starts on a continuation cell leaves that character out.
  std::string text_at(int row, int column, int columns) const;
  std::vector<int> attribute_at(int row, int column) const { return cell(row, column).attribute; }
  // A blank character (whatever its attribute) and not part of a double-byte character.
  bool is_blank(int row, int column) const;

  int row() const { return row_; }
  int column() const { return column_; }  // 81 when past the end of the row
  const std::vector<int>& attribute() const { return attribute_; }  // the one in force

  // How often a character went on at the start of the next row because its own was full,
  // and how often the screen scrolled: a screen laid out to fit has neither.
  int wraps() const { return wraps_; }
  int scrolls() const { return scrolls_; }

  int bells() const { return bells_; }
  int take_bells();  // the bells since the last take, then starts counting anew

  // Every escape sequence seen, in order, ESC included: those acted on and the others.
  const std::vector<std::string>& controls() const { return controls_; }
  // Those among them that the model did not act on (unknown, private or malformed).
  const std::vector<std::string>& ignored_controls() const { return ignored_; }

  // The 25 rows in UTF-8, each ending in '\n', for failure messages. The frame pieces 86 A3
  // and 86 A5 show as U+30FC and U+FF5C, characters that do not convert as '?'.
  std::string render_utf8() const;

 private:
  void put_character(std::string_view bytes);
  void control(unsigned char byte);
  // Acts on a whole escape sequence, or records it as ignored.
  void escape_sequence(std::string_view sequence);
  // Acts on CUP, CUD, CUB, ED, EL or SGR; false for any other control sequence.
  bool control_sequence(char final_byte, const std::vector<int>& parameters);
  void line_feed();
  void scroll_up();
  void erase(int row, int first_column, int last_column);
  void blank_cell(int row, int column);
  void split_if_half(int row, int column);
  Cell& at(int row, int column) { return cells_[index(row, column)]; }
  static std::size_t index(int row, int column);

  std::array<Cell, std::size_t{kRows} * kColumns> cells_;
  int row_ = 1;
  int column_ = 1;
  std::vector<int> attribute_;
  int bells_ = 0;
  int bells_taken_ = 0;
  int wraps_ = 0;
  int scrolls_ = 0;
  std::vector<std::string> controls_;
  std::vector<std::string> ignored_;

  std::string pending_;  // the start of a piece whose end has not come yet
};

// Expected screen content: the Shift-JIS bytes of a row from column 1, trailing blanks
// optional.
struct ExpectedRow {
  int row;
  std::string text;
};

// Passes when the listed rows hold exactly that text and every other row is blank. On
// failure it names each differing row, expected and actual, and shows the whole screen.
::testing::AssertionResult screen_is(const ConsoleModel& model,
                                     const std::vector<ExpectedRow>& rows);

// Passes when both show the same cells (characters and attributes), the cursor in the same
// place and the same attribute in force; an attribute counts as what it shows ([0, 36] as
// [36]). On failure it names the first difference and shows both screens.
::testing::AssertionResult same_console(const ConsoleModel& expected, const ConsoleModel& actual);

}  // namespace bpconsult::testing
