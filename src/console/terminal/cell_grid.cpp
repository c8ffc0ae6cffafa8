// SPDX-License-Identifier: MIT
#include "console/terminal/cell_grid.h"

#include <algorithm>

namespace bpconsult {

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): row, column as everywhere here
void CellGrid::put(int row, int column, int width, std::string_view text, Attribute attribute,
                   bool ambiguous) {
  Cell& first = cells_[index(row, column)];
  // Resetting the whole cell clears bytes left by a longer character, which would otherwise make
  // cells with the same text compare unequal.
  first = Cell{};
  first.part = width == 2 ? Part::kLeft : Part::kSingle;
  first.ambiguous = width == 2 && ambiguous;
  first.attribute = attribute;
  first.size = static_cast<std::uint8_t>(std::min(text.size(), first.bytes.size()));
  std::copy_n(text.begin(), first.size, first.bytes.begin());
  if (width == 2) {
    Cell& second = cells_[index(row, column + 1)];
    second = Cell{};
    second.part = Part::kRight;
    // A right half has no text, so the character's bytes are held once, in its left half.
    second.size = 0;
    second.attribute = attribute;
  }
}

void CellGrid::erase(int row, Span columns) {
  if (columns.last < columns.first) return;
  std::fill(cells_.begin() + static_cast<std::ptrdiff_t>(index(row, columns.first)),
            cells_.begin() + static_cast<std::ptrdiff_t>(index(row, columns.last)) + 1, Cell{});
}

void CellGrid::erase_all() {
  cells_.fill(Cell{});
}

void CellGrid::scroll_up() {
  // The ranges overlap, but a forward copy works because the destination starts before the source.
  std::copy(cells_.begin() + kConsoleColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kConsoleColumns, cells_.end(), Cell{});
}

CellGrid::Span CellGrid::whole_characters(int row, Span columns) const {
  Span whole = columns;
  // For a character in columns 5 and 6, a span of 6 to 9 becomes 5 to 9.
  if (part(row, columns.first) == Part::kRight) --whole.first;
  if (part(row, columns.last) == Part::kLeft) ++whole.last;
  return whole;
}

int CellGrid::last_drawn_row() const {
  for (int row = kConsoleRows; row >= 1; --row) {
    for (int column = 1; column <= kConsoleColumns; ++column) {
      // The comparison covers attributes too, so a blank drawn in a non-plain attribute counts as
      // drawn.
      if (at(row, column) != Cell{}) return row;
    }
  }
  return 0;
}

}  // namespace bpconsult
