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
//   - ESC [2J is followed by ESC [H, since the target homes the cursor on it.
//   - Each SGR sets the whole attribute on the target; it is sent with a reset in front:
//     ESC [36m as ESC [0;36m, ESC [m and ESC [0m as ESC [0m.
// CR, BEL, ESC [r;cH, ESC [nB, ESC [nD within the screen and any other escape sequence
// (ESC [?25h and the like, ESC with a control word) go on unchanged; a LF that leaves the
// column elsewhere than 1 is followed by ESC [r;cH, in case the terminal adds a CR. Other
// C0 controls and DEL show nothing on the target and are not sent.
//
// Parser state is kept from one write to the next: a lead byte waits for its trail byte and
// an escape sequence may arrive in pieces (the application writes a lone ESC, then the word).
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "console/screen/output_device.h"
#include "console/terminal/encoding.h"

namespace bpconsult {

class TerminalOutput : public OutputDevice {
 public:
  TerminalOutput(int fd, std::chrono::microseconds step) : fd_(fd), step_(step) {}

  // One write() to the terminal (none when nothing is to be shown yet, as after a lone lead
  // byte); throws ProgramEnd with the errno when the terminal refuses the bytes.
  void write(std::string_view bytes) override;
  void pause(int steps) override;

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
  void line_feed();

  int fd_;
  std::chrono::microseconds step_;
  Cp932ToUtf8 converter_;
  std::string out_;  // what this write sends

  int row_ = 1;
  int column_ = 1;
  State state_ = State::kText;
  unsigned char lead_ = 0;
  std::string sequence_;  // the escape sequence being read, ESC included
};

}  // namespace bpconsult
