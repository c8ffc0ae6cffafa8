#include "console/terminal/cell_grid.h"

#include <algorithm>

namespace bpconsult {

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): row, column as everywhere here
void CellGrid::put(int row, int column, int width) {
  if (width == 2) {
    cells_[index(row, column)] = Cell::kLeft;
    cells_[index(row, column + 1)] = Cell::kRight;
  } else {
    cells_[index(row, column)] = Cell::kSingle;
  }
}

void CellGrid::erase(int row, Span columns) {
  for (int column = columns.first; column <= columns.last; ++column) {
    cells_[index(row, column)] = Cell::kSingle;
  }
}

void CellGrid::erase_all() {
  cells_.fill(Cell::kSingle);
}

void CellGrid::scroll_up() {
  std::copy(cells_.begin() + kConsoleColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kConsoleColumns, cells_.end(), Cell::kSingle);
}

CellGrid::Span CellGrid::whole_characters(int row, Span columns) const {
  Span whole = columns;
  if (at(row, columns.first) == Cell::kRight) --whole.first;
  if (at(row, columns.last) == Cell::kLeft) ++whole.last;
  return whole;
}

}  // namespace bpconsult
