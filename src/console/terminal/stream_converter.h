// SPDX-License-Identifier: MIT
// The program's Shift-JIS and escape-sequence stream read as the 80x25 target console reads
// it, turned into the bytes a terminal of today is to get: a pure function of the bytes read
// so far, with no descriptor and nothing process-wide. Three parts do the work: the parser
// cuts the stream into its pieces (console_parser.h), the console state applies them to the
// target's cursor and cells (console_state.h), and for a terminal that shows UTF-8 the mender
// writes each piece converted and mended (utf8_mender.h, which lists the mends). So every
// cell lands where the target console would put it, and the screen can be drawn again as it
// stands.
//
// For a terminal that shows Shift-JIS only the parser and the state work: the stream goes on
// byte for byte (a double-byte character or an escape sequence once it is whole), and the
// state keeps the cells for the redraw. Only the pieces that a terminal of today reads
// otherwise than the target console are sent as what the target makes of them, as the redraw
// sends them: each SGR whole (ESC [36m as ESC [0;36m, ESC [m as ESC [0m), since the target's
// sets the whole attribute where a terminal's adds to it; and the steps whose meaning depends
// on a cursor past the end of a row, which terminals keep in their own ways (some on column
// 80 with a wrap pending, some past the end as the target does): a cursor-back (ESC [nD, BS)
// from there as ESC [r;cH of where it stops, ESC [K from there (which erases nothing) not at
// all. So the live screen and the redraw after a stop agree on every terminal.
//
// The parser's state is kept from one call to the next: a lead byte waits for its trail byte
// and an escape sequence may arrive in pieces (the application writes a lone ESC, then the
// word).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/terminal/byte_sink.h"
#include "console/terminal/cell_grid.h"
#include "console/terminal/console_parser.h"
#include "console/terminal/console_state.h"
#include "console/terminal/utf8_mender.h"

namespace bpconsult {

// The character set of the terminal the stream goes to.
enum class TerminalCharset { kUtf8, kShiftJis };

class StreamConverter {
 public:
  explicit StreamConverter(TerminalCharset charset = TerminalCharset::kUtf8);
  // Its parts refer to its state.
  StreamConverter(const StreamConverter&) = delete;
  StreamConverter& operator=(const StreamConverter&) = delete;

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

  const ConsoleState& state() const { return state_; }
  const CellGrid& grid() const { return state_.grid(); }
  // The target console's cursor: row 1 to 25, column 1 to 80, or 81 past the end of a row.
  int row() const { return state_.row(); }
  int column() const { return state_.column(); }

 private:
  // The pieces for a Shift-JIS terminal: to the state, and the steps from past the end of a
  // row rewritten in waiting_.
  class ShiftJisPass final : public ConsoleEvents {
   public:
    ShiftJisPass(ConsoleState& state, std::string& waiting) : state_(state), waiting_(waiting) {}
    void print(std::string_view sjis) override { state_.print(sjis); }
    void execute(unsigned char control) override;
    void csi_dispatch(std::string_view text) override;
    void esc_dispatch(std::string_view sequence) override { state_.esc_dispatch(sequence); }

   private:
    // The piece at the end of waiting_ becomes the cursor's position, or nothing.
    void replace_last(std::size_t size, bool with_position);

    ConsoleState& state_;
    std::string& waiting_;
  };

  ConsoleParser parser_;
  ConsoleState state_;
  // For a UTF-8 terminal only.
  std::optional<Utf8Mender> mender_;
  // On a Shift-JIS terminal, the bytes of the piece being read, until it is whole.
  std::string waiting_;
  ShiftJisPass shift_jis_pass_{state_, waiting_};
};

}  // namespace bpconsult
