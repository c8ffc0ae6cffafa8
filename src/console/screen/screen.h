// SPDX-License-Identifier: MIT
// The output primitives from which every screen is built. Each operation hands its bytes to
// the output device in one piece before it returns. The escape sequences they send are those
// that console/control_codes.h lists for the screens.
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
