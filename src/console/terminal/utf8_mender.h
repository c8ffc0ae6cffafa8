// SPDX-License-Identifier: MIT
// The bytes a terminal that shows UTF-8 is to get for each piece of the target console's
// stream, so that it shows what the target console shows. It reads the pieces from the
// parser (console_parser.h), writes their bytes, and has the ConsoleState (console_state.h)
// apply each; where a terminal of today behaves differently, it mends:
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
//     either way shows what the target shows.
//   - Each SGR sets the whole attribute on the target; it is sent with a reset in front:
//     ESC [36m as ESC [0;36m, ESC [m and ESC [0m as ESC [0m.
//   - A cursor movement that the target stops at the screen's edge is sent as ESC [r;cH of
//     where it stops: a terminal larger than the target would not stop there.
// CR, BEL, ESC [r;cH, ESC [nB, ESC [nD within the screen and any other escape sequence
// (ESC [?25h and the like, ESC with a control word) go on unchanged; a LF that leaves the
// column elsewhere than 1 is followed by ESC [r;cH, in case the terminal adds a CR. Other
// C0 controls and DEL show nothing on the target and are not sent. Each cell keeps its
// character's UTF-8, for the redraw.
#pragma once

#include <string>
#include <string_view>

#include "console/locale/cp932_conversion.h"
#include "console/terminal/byte_sink.h"
#include "console/terminal/console_parser.h"
#include "console/terminal/console_state.h"

namespace bpconsult {

class Utf8Mender final : public ConsoleEvents {
 public:
  explicit Utf8Mender(ConsoleState& state) : state_(state) {}

  // Where the bytes of the pieces go from now on.
  void send_to(std::string& terminal) { out_ = &terminal; }

  void print(std::string_view sjis) override;
  void execute(unsigned char control) override;
  void csi_dispatch(std::string_view text) override;
  void esc_dispatch(std::string_view sequence) override { *out_ += sequence; }

 private:
  // Blanks the cut halves in plain attributes, then the cursor and the attributes back.
  void mend(const CutRuns& cut);
  // The terminal's cursor to the row and the column (column 80 for past the end).
  void place(int row, int column);
  void place_cursor() { place(state_.row(), state_.column()); }
  // A cursor movement: sent as it is when the target went as far as it asks, else as the
  // position where the target stopped.
  void send_or_place(bool within, std::string_view text);
  // The UTF-8 of a character, appended to the bytes; the part appended.
  std::string_view append_utf8(std::string_view sjis);

  ConsoleState& state_;
  Cp932ToUtf8 utf8_;
  std::string* out_ = nullptr;
};

// ESC [row;columnH.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): row, column as everywhere here
void put_position(ByteSink& sink, int row, int column);

}  // namespace bpconsult
