// SPDX-License-Identifier: MIT
// The input device for a standard input that is redirected from a file or a pipe: nothing
// is echoed and there is no line editing. Before a read that can block, what the screen
// holds goes out, so that it is complete whenever the program waits for its input.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/reader/input_device.h"
#include "console/screen/output_device.h"

namespace bpconsult {

class StreamInput : public InputDevice {
 public:
  // screen: the device flushed before each read of fd; none for a test that reads alone.
  explicit StreamInput(int fd, OutputDevice* screen = nullptr) : fd_(fd), screen_(screen) {}

  // The next byte as it is.
  [[nodiscard]] std::optional<std::uint8_t> read_key() override;
  // The bytes up to the next LF, without the LF and without a CR right before it. A last
  // line without LF is a line too. As the terminal's line editor, it holds at most
  // kMaxLineBytes bytes of whole characters: a character that does not fit any more is
  // dropped (a double-byte one may leave room for a single byte after it), and once the line
  // is full the rest up to the LF is read and dropped, so that no line takes more memory.
  [[nodiscard]] std::optional<std::string> read_line() override;

 private:
  // Takes the next byte of a line: a character is added while it fits. A lead byte waits in
  // lead_ for the byte after it, which shows whether the two are one character. True when
  // the byte itself was added.
  bool take(std::string& line, std::uint8_t byte);
  // Adds a lead byte still waiting, at the end of the line, as a byte of its own.
  void end_character(std::string& line);
  static bool add_if_room(std::string& line, std::string_view character);
  // Flushes the screen, then reads more bytes into the empty buffer. False at the end of the
  // stream; a read error throws ProgramEnd with the errno.
  bool fill();

  int fd_;
  OutputDevice* screen_;
  std::array<char, 4096> buffer_{};
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool at_end_ = false;
  std::optional<std::uint8_t> lead_;
};

}  // namespace bpconsult
