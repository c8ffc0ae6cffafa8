// Which cells of the 80x25 console hold a character of one cell, and which hold the left or
// the right half of a character of two cells (a double-byte character). The terminal output
// layer keeps it beside its cursor so that it knows when a write is about to cut a two-cell
// character in half.
#pragma once

#include <array>
#include <cstdint>

#include "console/screen/target_console.h"

namespace bpconsult {

class CellGrid {
 public:
  enum class Cell : std::uint8_t { kSingle, kLeft, kRight };

  // The columns first to last of one row.
  struct Span {
    int first;
    int last;
    friend bool operator==(const Span&, const Span&) = default;
  };

  // Rows and columns count from 1; positions off the grid are a programming error.
  Cell at(int row, int column) const { return cells_[index(row, column)]; }

  // A character of width 1, or of width 2 in columns column and column + 1 (column < 80).
  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): row, column as everywhere here
  void put(int row, int column, int width);
  // The columns become blanks of one cell.
  void erase(int row, Span columns);
  void erase_all();
  // Row 1 goes, the others move up a row, row 25 comes in blank.
  void scroll_up();

  // The columns, widened to whole characters: to the left half when the first one is a right
  // half, to the right half when the last one is a left half. Where it differs from columns,
  // writing or erasing just those would leave a half behind.
  Span whole_characters(int row, Span columns) const;

 private:
  static std::size_t index(int row, int column) {
    return static_cast<std::size_t>(row - 1) * kConsoleColumns +
           static_cast<std::size_t>(column - 1);
  }

  std::array<Cell, std::size_t{kConsoleRows} * kConsoleColumns> cells_{};
};

}  // namespace bpconsult
