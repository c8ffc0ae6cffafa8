// The output device for a terminal of today that shows UTF-8: it reads the program's
// Shift-JIS and escape-sequence stream as the 80x25 target console would, keeps its own model
// of that console's cursor, and sends the terminal the converted stream so that every cell
// lands where the target console would put it.
//
// Where a terminal of today behaves differently, the stream is mended:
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
//     either way shows what the target shows. A CellGrid keeps which cells hold halves.
//   - Each SGR sets the whole attribute on the target; it is sent with a reset in front:
//     ESC [36m as ESC [0;36m, ESC [m and ESC [0m as ESC [0m.
// CR, BEL, ESC [r;cH, ESC [nB, ESC [nD within the screen and any other escape sequence
// (ESC [?25h and the like, ESC with a control word) go on unchanged; a LF that leaves the
// column elsewhere than 1 is followed by ESC [r;cH, in case the terminal adds a CR. Other
// C0 controls and DEL show nothing on the target and are not sent.
//
// Parser state is kept from one write to the next: a lead byte waits for its trail byte and
// an escape sequence may arrive in pieces (the application writes a lone ESC, then the word).
//
// The converted bytes are gathered and handed to the terminal in one write() when the
// program is about to wait: at a pause, at flush() (the keyboard calls it before it waits for
// a key), and at the end of the program (hand_on_at_exit). So the screen is complete at every
// wait, the typing effect keeps its pace, and each wait costs one write.
//
// The CellGrid keeps every cell as it was sent (its text in UTF-8 and its attributes), so
// that the screen can be drawn again exactly (kept_screen): after the program was stopped and
// continued (keep_for_stops), when the shell has written over it.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen/output_device.h"
#include "console/terminal/cell_grid.h"
#include "console/terminal/encoding.h"

namespace bpconsult {

class TerminalOutput : public OutputDevice {
 public:
  TerminalOutput(int fd, std::chrono::microseconds step) : fd_(fd), step_(step) {}
  TerminalOutput(const TerminalOutput&) = delete;
  TerminalOutput& operator=(const TerminalOutput&) = delete;
  // Hands on what is still held, as well as it can.
  ~TerminalOutput() override;

  // Converts the bytes and holds the result back until the next wait (a pause or flush()).
  void write(std::string_view bytes) override;
  // Hands on what is held, then waits.
  void pause(int steps) override;
  // One write() of what is held (none when nothing is); ends the program
  // (fail_with_os_error) when the terminal refuses the bytes.
  void flush() override;

  // Registers a restore action (push_restore_action) that hands on what this device holds
  // when the program ends, however it ends; registered after the reset of the attributes, it
  // runs before it. In a signal handler that interrupted a write() or flush() of this device,
  // the held bytes are dropped rather than read half changed.
  void hand_on_at_exit();

  // Registers a stop action (push_stop_action): a stop hands on what this device holds, as
  // the end does; a continue in the foreground draws the kept screen again (kept_screen), at
  // once, or at the next flush() when the handler interrupted a write() or flush() of this
  // device. What is held then is dropped: the redraw already shows it.
  void keep_for_stops();

  // The bytes that draw the screen again as the terminal got it: plain attributes, home and
  // clear, every row's characters in their attributes (each ambiguous-width character mended
  // as when it was first sent), then the cursor and the attributes in force put back.
  std::string kept_screen() const;

  // The target console's cursor: row 1 to 25, column 1 to 80, or 81 past the end of a row.
  int row() const { return row_; }
  int column() const { return column_; }

 private:
  enum class State { kText, kLead, kEscape, kEscapeIntermediate, kCsi };
  struct CsiAction {
    char final_byte;
    void (TerminalOutput::*run)(std::string_view parameters);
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
  // Writes the kept screen to the sink (one with put(std::string_view)); async-signal-safe
  // when the sink is.
  template <class Sink>
  void draw_kept_screen(Sink& sink) const;
  // Hands on what is held unless a write() or flush() is working on it; for signal handlers.
  void hand_on_held() noexcept;
  static void hand_on_at_exit_action() noexcept;
  static void stop_action() noexcept;
  static void resume_action() noexcept;

  int fd_;
  std::chrono::microseconds step_;
  Cp932ToUtf8 converter_;
  std::string out_;                    // converted, not yet handed on
  std::atomic<bool> changing_{false};  // while write() or flush() works on out_
  // Set by a continue that came while out_ was changing: flush() then draws the kept screen.
  std::atomic<bool> redraw_wanted_{false};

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
