// SPDX-License-Identifier: MIT
// Where keys and lines come from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace bpconsult {

// The longest line a device delivers, in bytes: what the console's line editor takes.
inline constexpr std::size_t kMaxLineBytes = 124;

class InputDevice {
 public:
  virtual ~InputDevice() = default;
  // One key: its byte, echoed at the cursor when the input is a terminal. Nothing at the
  // real end of input (no byte can ever come again).
  [[nodiscard]] virtual std::optional<std::uint8_t> read_key() = 0;
  // One line without its line end, echoed and edited as typed when the input is a terminal.
  // Nothing at the real end of input.
  // Both throw ProgramEnd with the errno when the input cannot be read (or its echo not
  // written).
  [[nodiscard]] virtual std::optional<std::string> read_line() = 0;
};

}  // namespace bpconsult
