// SPDX-License-Identifier: MIT
// The output primitives from which every screen is built. Each operation hands its bytes to
// the output device in one piece before it returns.
//
// Every escape sequence the program sends comes from here (ESC is 0x1B):
//   ESC [2J          erase the whole display (the console homes the cursor)
//   ESC [H           cursor to row 1, column 1
//   ESC [r;cH        cursor to row r, column c
//   ESC [nB  ESC [B  cursor down n rows / one row
//   ESC [nD  ESC [D  cursor back n columns / one column
//   ESC [K           erase from the cursor to the end of the line
//   ESC [a;b;...m    select graphic rendition: 0 reset, 4 underline, 5 blink, 31-37 colours
//   ESC [m           select graphic rendition with no number: reset
// plus BEL (0x07), CR LF, and the two control words that the application writes after an
// ESC of its own (put_code(27)).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "console/screen/output_device.h"
#include "console/screen/text_attr.h"
#include "console/term/operators.h"
#include "console/term/term.h"

namespace bpconsult {

class Screen {
 public:
  explicit Screen(OutputDevice& device, const OperatorTable& operators = OperatorTable::standard())
      : device_(device), operators_(operators) {}

  void clear();
  // Row and column count from 1; (0, 0) is sent as ESC [H, and a 0 in one place is taken
  // by the console as 1.
  void move_to(int row, int column);
  void move_down(int n);
  void move_left(int n);
  void clear_to_line_end();
  void set_attributes(const TextAttr& attributes);
  void write_term(const Term& term);
  // The bytes of a text, as write_term writes a word or a string.
  void write_text(std::string_view bytes);
  // One byte for a code below 256, else two, high byte first (a double-byte character as
  // lead byte times 256 plus trail byte).
  void put_code(std::uint16_t code);
  void new_line();
  // n blanks; nothing for 0.
  void spaces(std::size_t n);
  // The bytes of a string or a word, in order; nothing for any other term.
  [[nodiscard]] static std::optional<std::vector<std::uint8_t>> text_to_bytes(const Term& text);

  OutputDevice& device() { return device_; }

 private:
  OutputDevice& device_;
  const OperatorTable& operators_;
};

}  // namespace bpconsult
