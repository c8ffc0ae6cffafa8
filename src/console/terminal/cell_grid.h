// SPDX-License-Identifier: MIT
// The cells of the 80x25 console as the terminal output layer has drawn them: for each cell
// its text as the terminal got it (UTF-8, or Shift-JIS), the attributes it was drawn in, and
// whether it holds a character of one cell or the left or the right half of a character of two
// cells (a double-byte character). The layer keeps it beside its cursor so that it knows when a
// write is about to cut a two-cell character in half, and so that it can draw the screen again as
// it stands (after the program was stopped and continued, when the shell has used the terminal).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/screen/target_console.h"

namespace bpconsult {

class CellGrid {
 public:
  enum class Part : std::uint8_t { kSingle, kLeft, kRight };

  // The attributes a cell was drawn in, as an index the output layer gives them; 0 stands for
  // plain attributes.
  using Attribute = std::uint16_t;

  struct Cell {
    Part part = Part::kSingle;
    // A two-cell character that a terminal may draw in one column (its left half only).
    bool ambiguous = false;
    std::uint8_t size = 1;  // bytes of text; 0 in a right half
    Attribute attribute = 0;
    std::array<char, 4> bytes{' '};  // one character as the terminal got it

    std::string_view text() const { return {bytes.data(), size}; }
    friend bool operator==(const Cell&, const Cell&) = default;
  };

  // The columns first to last of one row.
  struct Span {
    int first;
    int last;
    friend bool operator==(const Span&, const Span&) = default;
  };

  // Rows and columns count from 1; positions off the grid are a programming error.
  const Cell& at(int row, int column) const { return cells_[index(row, column)]; }
  Part part(int row, int column) const { return at(row, column).part; }

  // A character of width 1, or of width 2 in columns column and column + 1 (column < 80),
  // with its text as the terminal gets it (one character; longer text is cut to its first
  // four bytes).
  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): row, column as everywhere here
  void put(int row, int column, int width, std::string_view text, Attribute attribute,
           bool ambiguous = false);
  // The columns become blanks of one cell in plain attributes, as an erase leaves them.
  void erase(int row, Span columns);
  void erase_all();
  // Row 1 goes, the others move up a row, row 25 comes in blank.
  void scroll_up();

  // The columns, widened to whole characters: to the left half when the first one is a right
  // half, to the right half when the last one is a left half. Where it differs from columns,
  // writing or erasing just those would leave a half behind.
  Span whole_characters(int row, Span columns) const;

  // The lowest row with a cell other than a plain blank; 0 when there is none.
  int last_drawn_row() const;

 private:
  static std::size_t index(int row, int column) {
    return static_cast<std::size_t>(row - 1) * kConsoleColumns +
           static_cast<std::size_t>(column - 1);
  }

  std::array<Cell, std::size_t{kConsoleRows} * kConsoleColumns> cells_{};
};

}  // namespace bpconsult
