// SPDX-License-Identifier: MIT
// The program's Shift-JIS and escape-sequence stream read as the 80x25 target console reads
// it, turned into the bytes a terminal of today is to get: a pure function of the bytes read
// so far, with no descriptor and nothing process-wide. It keeps the target console's cursor
// and cells (a CellGrid), so that every cell lands where the target console would put it and
// the screen can be drawn again as it stands.
//
// For a terminal that shows UTF-8 the stream is converted, and mended where a terminal of
// today behaves differently:
//   - A double-byte character that may be drawn one column wide (East Asian Width A, such
//     as ※ ± β ① ○): two blanks, the cursor back to the first (ESC [r;cH), the character,
//     then the cursor to the column after its two cells (ESC [r;cH). The layout is right
//     whether the terminal draws it in one column or in two.
//   - After a character in column 80 the target's cursor stands past the end of the row:
//     a cursor-back from there counts from column 81 and is sent as ESC [r;cH; the next
//     character first wraps to the next row, sent as CR LF; ESC [K there erases nothing.
//     A double-byte character that would start in column 80 wraps first as well.
//   - ESC [2J is sent as ESC [H ESC [2J: the target homes the cursor on it, and homing first
//     makes every terminal clear the whole of the cursor's row, even where wide characters
//     stand before the cursor.
//   - A write, a run of blanks or an erase that would cut a double-byte character in half
//     (one half written over or erased, the other left) first turns the whole character into
//     two blanks in plain attributes, then puts the cursor and the attributes back. The
//     target console leaves the other half blank in plain attributes; terminals differ (some
//     keep drawing the cut glyph, some blank it in the attributes in force); after the mend,
//     either way shows what the target shows. The CellGrid keeps which cells hold halves.
//   - Each SGR sets the whole attribute on the target; it is sent with a reset in front:
//     ESC [36m as ESC [0;36m, ESC [m and ESC [0m as ESC [0m.
// CR, BEL, ESC [r;cH, ESC [nB, ESC [nD within the screen and any other escape sequence
// (ESC [?25h and the like, ESC with a control word) go on unchanged; a LF that leaves the
// column elsewhere than 1 is followed by ESC [r;cH, in case the terminal adds a CR. Other
// C0 controls and DEL show nothing on the target and are not sent.
//
// For a terminal that shows Shift-JIS the stream goes on byte for byte (a double-byte character
// or an escape sequence once it is whole); only the cells are kept, for the redraw.
//
// Parser state is kept from one call to the next: a lead byte waits for its trail byte and
// an escape sequence may arrive in pieces (the application writes a lone ESC, then the word).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/locale/cp932_conversion.h"
#include "console/terminal/byte_sink.h"
#include "console/terminal/cell_grid.h"
#include "console/terminal/encoding.h"

namespace bpconsult {

// The character set of the terminal the stream goes to.
enum class TerminalCharset { kUtf8, kShiftJis };

class StreamConverter {
 public:
  explicit StreamConverter(TerminalCharset charset = TerminalCharset::kUtf8);

  // Reads the bytes and appends to terminal what the terminal is to get for them.
  void convert(std::string_view bytes, std::string& terminal);

  // Draws the screen again as the terminal got it: plain attributes, home and clear, every
  // row's characters in their attributes (on a UTF-8 terminal each ambiguous-width character
  // mended as when it was first sent), then the cursor and the attributes in force put back
  // (on a Shift-JIS terminal a cursor past the end of a row too).
  // Allocates nothing: a signal handler may draw to a sink that allocates nothing either.
  void draw_screen(ByteSink& sink) const;
  // The same bytes as a string.
  std::string screen() const;

  // The cursor to the start of the line below the lowest row drawn (or below the cursor's
  // row, when that is lower), scrolling when that row is the last: so that what the terminal
  // writes next goes below the screen, which stays whole. Allocates nothing.
  void leave_screen(ByteSink& sink) const;

  const CellGrid& grid() const { return grid_; }
  // The target console's cursor: row 1 to 25, column 1 to 80, or 81 past the end of a row.
  int row() const { return row_; }
  int column() const { return column_; }

 private:
  enum class State { kText, kLead, kAfterEscape, kEscapeIntermediate, kCsi };
  struct CsiAction {
    char final_byte;
    void (StreamConverter::*run)(std::string_view parameters);
  };
  static const CsiAction kCsiActions[];

  void take(unsigned char byte);
  void control(unsigned char byte);
  void put_character(std::string_view sjis);
  // Before the columns of the cursor's row are written over or erased: blanks every
  // double-byte character that they would cut in half (see CellGrid::whole_characters).
  void mend_cut(CellGrid::Span columns);
  // Erases the columns of a row on the grid, mending first what the erase would cut.
  void erase_columns(int row, CellGrid::Span columns);
  void end_sequence();
  void run_csi();
  void cursor_position(std::string_view parameters);
  void cursor_down(std::string_view parameters);
  void cursor_back(std::string_view parameters);
  void erase_display(std::string_view parameters);
  void erase_line(std::string_view parameters);
  void select_rendition(std::string_view parameters);
  // Places the terminal's cursor on the model's (column 80 for past the end).
  void place_cursor();
  // Down a row, scrolling the grid on the last one, as the target does.
  void line_feed();
  // The index of the attributes in force among those seen (CellGrid::Attribute).
  CellGrid::Attribute attribute_index();

  TerminalCharset charset_;
  // The UTF-8 of the characters; none for a Shift-JIS terminal.
  std::optional<Cp932ToUtf8> utf8_;
  // Where the reading sends its bytes during convert(): the caller's string on a UTF-8
  // terminal; on a Shift-JIS terminal, which gets the stream as it is, discarded_.
  std::string* out_ = nullptr;
  std::string discarded_;
  // On a Shift-JIS terminal, the bytes of the piece being read, until it is whole.
  std::string waiting_;

  CellGrid grid_;
  // The SGR in force as the terminal got it; empty for plain attributes.
  std::string attributes_;
  // Every SGR the terminal got, the plain attributes first: the cells' attributes index it.
  std::vector<std::string> attribute_table_{std::string()};
  CellGrid::Attribute attribute_in_force_ = 0;

  int row_ = 1;
  int column_ = 1;
  State state_ = State::kText;
  unsigned char lead_ = 0;
  std::string sequence_;  // the escape sequence being read, ESC included
};

}  // namespace bpconsult
