// SPDX-License-Identifier: MIT
// The keyboard of a terminal in raw mode (TerminalSession): single keys and a small line
// editor, with the echo written through the output device, so that a translating output
// device sees the echo like every other byte of the screen. Before it waits for the terminal,
// it has the output device hand on what it holds (OutputDevice::flush).
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "console/reader/input_device.h"
#include "console/screen/output_device.h"
#include "console/terminal/key_decoder.h"
#include "console/terminal/key_grammar.h"
#include "console/terminal/line_editor.h"

namespace bpconsult {

class TerminalInput : public InputDevice {
 public:
  // Reads the terminal fd, writes the echo to echo, and converts the terminal's characters
  // with decoder (Shift-JIS bytes unchanged when none is given). The decoder and the output
  // device must outlive this object.
  TerminalInput(int fd, OutputDevice& echo, KeyDecoder* decoder = nullptr);

  // One key, one byte per call. A character is echoed whole when its first byte is
  // delivered; Return echoes CR; other control keys and escape sequences are not echoed.
  // The further bytes of a key (a double-byte character, an escape sequence) come with the
  // following calls. Ctrl+D, and the end of the terminal, give nothing.
  [[nodiscard]] std::optional<std::uint8_t> read_key() override;

  // One line, edited as typed by a LineEditor (line_editor.h), its echo written as it goes.
  // Ctrl+D on an empty line, and the end of the terminal, give nothing.
  [[nodiscard]] std::optional<std::string> read_line() override;

 private:
  // The next key (key_grammar), a character converted to Shift-JIS; nothing at the end of
  // the terminal.
  std::optional<Key> next_key();
  // The next byte from the terminal, waiting as long as it takes; nothing at its end.
  std::optional<std::uint8_t> next_byte();
  // The next byte if one comes within the wait; nothing otherwise.
  std::optional<std::uint8_t> next_byte_within(std::chrono::milliseconds wait);
  // Reads what the terminal has (at least one byte, unless it ended) into pending_.
  void fill();
  void put_back(std::uint8_t byte) { pending_.push_front(byte); }

  int fd_;
  OutputDevice& echo_;
  ShiftJisKeys shift_jis_keys_;
  KeyDecoder& decoder_;
  std::deque<std::uint8_t> pending_;   // read from the terminal, not yet made into keys
  std::deque<std::uint8_t> key_rest_;  // the undelivered bytes of the last read_key's key
  bool key_rest_is_character_ = false;
  bool ended_ = false;
};

}  // namespace bpconsult
