// SPDX-License-Identifier: MIT
// The output device for a standard output that is not a terminal (a pipe or a file): the
// Shift-JIS stream byte for byte, with the terminal device's rule for when it goes out. The
// bytes are held and handed on in one write() when the program would wait for a key: at
// flush() (the keyboard calls it before it waits, the redirected input before a read that
// can block), at the end of the program (finish(), or on_end from the terminal session
// however the program ends), and so before the message of an error goes to standard error,
// which keeps the order of the two streams. Pauses take no time here and hand nothing on.
//
// The held bytes live in a buffer of fixed size, so that on_end may hand them on from a signal
// handler: a piece is copied in first and counted after, and the handler writes
// only what is counted. A piece that does not fit any more hands on what is held first; one
// larger than the buffer goes out at once.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <string_view>

#include "console/screen/output_device.h"

namespace bpconsult {

class RedirectedOutput : public OutputDevice {
 public:
  // What is held at most: more than any screen, so that a wait costs one write.
  static constexpr std::size_t kCapacity = std::size_t{64} * 1024;

  explicit RedirectedOutput(int fd) noexcept : fd_(fd) {}
  RedirectedOutput(const RedirectedOutput&) = delete;
  RedirectedOutput& operator=(const RedirectedOutput&) = delete;
  // Hands on what is still held, as well as it can.
  ~RedirectedOutput() override;

  void write(std::string_view bytes) override;
  void pause(int) override {}
  // One write() of what is held (none when nothing is); ends the program
  // (fail_with_os_error) when the descriptor refuses the bytes.
  void flush() override;

  // Hands on what this device holds, from the end of the program however it ends
  // (TerminalSession); async-signal-safe.
  void on_end() noexcept override;

 private:
  int fd_;
  std::array<char, kCapacity> buffer_{};
  std::atomic<std::size_t> held_{0};  // bytes of buffer_ complete and not yet handed on
};

}  // namespace bpconsult
