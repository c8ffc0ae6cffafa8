// SPDX-License-Identifier: MIT
// The reader's line buffer: the unread rest of the last line fetched from the input device,
// followed by CR LF. It lives as long as the reader, so that characters left over by one
// read (keys typed ahead after an answer) are delivered by the next.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "console/reader/input_device.h"
#include "console/screen/screen.h"

namespace bpconsult {

class LineBuffer {
 public:
  LineBuffer(InputDevice& device, Screen& screen) : device_(device), screen_(screen) {}

  // The next character, fetching a line first when the buffer is empty. Nothing at the
  // real end of input.
  [[nodiscard]] std::optional<std::uint8_t> take();
  [[nodiscard]] std::optional<std::uint8_t> peek();

  // The buffered character `ahead` places after the next one; nothing when the buffer
  // ends before it. Never fetches.
  std::optional<std::uint8_t> peek_buffered(std::size_t ahead = 0) const;
  std::optional<std::uint8_t> take_buffered();

  bool empty() const { return next_ == bytes_.size(); }
  // The number of bytes handed out so far, the CR LF after each line included.
  std::size_t taken() const { return taken_ + next_; }

 private:
  // Reads one line into the empty buffer, then writes one LF so that the cursor stands at
  // the start of the next row (the console has echoed the CR of Return). False at the real
  // end of input.
  bool fetch();

  InputDevice& device_;
  Screen& screen_;
  std::string bytes_;
  std::size_t next_ = 0;
  std::size_t taken_ = 0;  // the bytes of the lines fetched before this one
};

}  // namespace bpconsult
