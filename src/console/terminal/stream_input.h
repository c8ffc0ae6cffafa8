// The input device for a standard input that is redirected from a file or a pipe: nothing
// is echoed and there is no line editing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "console/reader/input_device.h"

namespace bpconsult {

class StreamInput : public InputDevice {
 public:
  explicit StreamInput(int fd) : fd_(fd) {}

  // The next byte as it is.
  [[nodiscard]] std::optional<std::uint8_t> read_key() override;
  // The bytes up to the next LF, without the LF and without a CR right before it; a line
  // is delivered whole however long it is. A last line without LF is a line too.
  [[nodiscard]] std::optional<std::string> read_line() override;

 private:
  // Reads more bytes into the empty buffer. False at the end of the stream; a read error
  // throws ProgramEnd with the errno.
  bool fill();

  int fd_;
  std::array<char, 4096> buffer_{};
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool at_end_ = false;
};

}  // namespace bpconsult
