// SPDX-License-Identifier: MIT
// The 80x25 target console as the stream leaves it: its cursor, the attributes in force and
// the cells (a CellGrid), changed by each piece the parser finds as the target console
// changes them. Nothing here writes a byte: a UTF-8 terminal's mender (utf8_mender.h) asks
// it where the cursor stands and what a piece will cut, and a Shift-JIS terminal's device
// gives it the pieces alone (as ConsoleEvents).
//
// What the target console does:
//   - A character is put at the cursor in the attributes in force, and the cursor goes past
//     it. After a character in column 80 the cursor stands past the end of the row (column
//     81): the next character wraps to the next row first, as does a double-byte character
//     that would start in column 80. A line feed on the last row scrolls.
//   - A character or an erase that would cut a double-byte character in half leaves the
//     other half blank in plain attributes.
//   - CR, LF (the column stays), BS (from past the end to column 80); other controls show
//     nothing.
//   - ESC [r;cH, ESC [nB, ESC [nD stop at the screen's edges; ESC [nJ and ESC [nK erase
//     (ESC [2J homes the cursor); ESC [...m sets the whole attribute. Any other sequence, and
//     one with other bytes than digits and ';' in its parameters, does nothing.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal/cell_grid.h"
#include "console/terminal/console_parser.h"

namespace bpconsult {

// A control sequence read: ESC [ parameters final.
struct ControlSequence {
  std::string_view text;        // the whole sequence
  std::string_view parameters;  // between ESC [ and the final byte
  char final_byte = 0;
  // Parameters of digits and ';' only: the target acts on no other.
  bool plain = false;

  // The n-th number of the parameters (an empty field or a missing one is 0).
  int number(std::size_t n) const;
};

ControlSequence read_control_sequence(std::string_view sequence);

// The columns of a row that a write or an erase would cut in half: at most one run on each
// side, each the two cells of a double-byte character (one run when they touch).
struct CutRuns {
  std::array<CellGrid::Span, 2> runs{};
  std::size_t count = 0;
  bool empty() const { return count == 0; }
};

class ConsoleState final : public ConsoleEvents {
 public:
  const CellGrid& grid() const { return grid_; }
  // Row 1 to 25; column 1 to 80, or 81 past the end of a row.
  int row() const { return row_; }
  int column() const { return column_; }

  // The attribute in force as an index of the cells (CellGrid::Attribute), and the SGR that
  // sets it whole (ESC [0;...m; empty for plain attributes).
  CellGrid::Attribute attribute_in_force() const { return in_force_; }
  std::string_view attributes() const { return attribute_table_[in_force_]; }
  std::string_view attributes(CellGrid::Attribute attribute) const {
    return attribute_table_[attribute];
  }

  // The pieces, as the target console reads them; a character's cells hold its Shift-JIS
  // bytes (a lead byte alone, which would pair with what follows it when drawn again, holds
  // the replacement character).
  void print(std::string_view sjis) override;
  void execute(unsigned char control) override;
  void csi_dispatch(std::string_view sequence) override { apply(read_control_sequence(sequence)); }
  void esc_dispatch(std::string_view) override {}

  // The steps of a character, for a mender that writes bytes between them.
  //   wraps_before: the character of that width goes to the next row first.
  //   wrap: the cursor to the start of the next row (scrolling on the last).
  //   put: at the cursor, its cells holding text; blanks the halves it cuts, then the cursor
  //     goes past it.
  bool wraps_before(int width) const;
  void wrap();
  void put(int width, std::string_view text, bool ambiguous = false);

  // The halves of double-byte characters that writing or erasing the columns of the cursor's
  // row would leave behind.
  CutRuns cut_by(CellGrid::Span columns) const;
  // The columns of the cursor's row that an erase (ESC [nJ, ESC [nK) would erase; none for
  // other sequences, and where it erases nothing of that row.
  std::optional<CellGrid::Span> erased_in_cursor_row(const ControlSequence& sequence) const;
  // Whether the target acts on the sequence (see the list above).
  static bool acts_on(const ControlSequence& sequence);

  void apply(const ControlSequence& sequence);

 private:
  void line_feed();
  // Erases the columns of a row, blanking on the cursor's row the halves it cuts.
  void erase_columns(int row, CellGrid::Span columns);
  void select_rendition(const ControlSequence& sequence);
  CellGrid::Attribute attribute_index(const std::string& sgr);

  CellGrid grid_;
  int row_ = 1;
  int column_ = 1;
  // Every whole SGR seen, plain attributes (empty) first: the cells' attributes index it.
  std::vector<std::string> attribute_table_{std::string()};
  CellGrid::Attribute in_force_ = 0;
};

}  // namespace bpconsult
