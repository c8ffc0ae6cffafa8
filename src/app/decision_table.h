// SPDX-License-Identifier: MIT
// The knowledge as decision tables (--knowledge=table): for each conclusion, a grid over the
// places its frames read, the last place across and the others down, with in each cell the
// frame that decides it (the first in table order whose conditions hold there); and the
// tables' checks.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/answer_space.h"

namespace bpconsult {

// One cell: a value for each place the conclusion's frames read, in the table's order.
using TableCell = std::vector<std::size_t>;

struct DecisionTable {
  std::size_t conclusion = 0;
  std::vector<RecordSlot> slots;  // down, then the last one across
  // Every cell in order (the last place fastest), with its deciding frame, 0 for a gap.
  std::vector<TableCell> cells;
  std::vector<int> frames;
};

struct Overlap {
  int frame = 0;   // a frame that holds in a cell
  int before = 0;  // an earlier frame of its conclusion that holds there too
  friend bool operator==(const Overlap&, const Overlap&) = default;
};

struct LooseCondition {
  int frame = 0;
  RecordSlot slot;
  friend bool operator==(const LooseCondition&, const LooseCondition&) = default;
};

// A region where one place holds one value, and the places that change no cell in it.
struct IdleRegion {
  std::size_t conclusion = 0;
  RecordSlot slot;
  std::size_t value = 0;
  std::vector<RecordSlot> idle;
};

struct TableChecks {
  std::vector<std::pair<std::size_t, TableCell>> gaps;  // conclusion, cell
  std::vector<Overlap> overlaps;
  std::vector<int> unreached;
  std::vector<LooseCondition> allow_all;
  std::vector<IdleRegion> idle;
};

[[nodiscard]] std::vector<DecisionTable> decision_tables(const AnswerSpace& space);
[[nodiscard]] TableChecks check_tables(const AnswerSpace& space,
                                       const std::vector<DecisionTable>& tables);
// The tables and their checks as text, Shift-JIS, LF line ends.
[[nodiscard]] std::string decision_table_text(const AnswerSpace& space);
[[nodiscard]] std::string decision_tables();

}  // namespace bpconsult
