// SPDX-License-Identifier: MIT
// The output device for a terminal of today: the program's stream goes through a
// StreamConverter (converted for a UTF-8 terminal, as it is for a Shift-JIS one, its cells kept
// either way), and the device owns the rest: the descriptor, the bytes held until the next
// wait, and what the signal handlers do with them.
//
// The bytes are gathered and handed to the terminal in one write() when the program is about
// to wait: at a pause, at flush() (the keyboard calls it before it waits for a key), and at
// the end of the program (finish(), or on_end in a signal handler). So the screen is
// complete at every wait, the typing effect keeps its pace, and each wait costs one write.
//
// A signal handler may interrupt the device anywhere. While write() or flush() changes the
// held bytes (or the cells they come from), a handler leaves both alone: a stop hands on
// nothing, a continue leaves its redraw to flush(). So a handler never sees them half
// changed.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "console/screen/output_device.h"
#include "console/terminal/stream_converter.h"

namespace bpconsult {

class TerminalOutput : public OutputDevice {
 public:
  TerminalOutput(int fd, std::chrono::microseconds step,
                 TerminalCharset charset = TerminalCharset::kUtf8)
      : fd_(fd), step_(step), converter_(charset) {}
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
  // flush() of what is held and of the cursor to the start of the line below the screen
  // (StreamConverter::leave_screen), in one write; the handlers have nothing left to do with
  // the device.
  void finish() override;

  // What the handlers do with this device; async-signal-safe.
  //   on_stop: hands on what is held, unless write() or flush() is changing it.
  //   on_continue: draws the screen again at once and drops what is held (the redraw shows
  //     it); while write() or flush() is changing them, at the end of the next flush().
  //   on_end: hands on what is held (as on_stop), then leaves the cursor below the screen.
  // None of them after finish().
  void on_stop() noexcept override;
  void on_continue() noexcept override;
  void on_end() noexcept override;

  // For a test that plays a signal handler at a given moment: called while write() or
  // flush() is changing the held bytes (once a write() has converted its bytes, and after
  // each piece of a redraw that flush() draws into them), before the change is finished.
  void watch_changes(std::function<void()> watch) { watch_ = std::move(watch); }

  const StreamConverter& converter() const { return converter_; }

 private:
  int fd_;
  std::chrono::microseconds step_;
  StreamConverter converter_;
  std::string out_;                    // converted, not yet handed on
  std::atomic<bool> changing_{false};  // while write() or flush() works on out_
  // Set by a continue that came while out_ was changing: flush() then draws the screen.
  std::atomic<bool> redraw_wanted_{false};
  std::function<void()> watch_;
  std::atomic<bool> finished_{false};  // finish() or on_end() came: the handlers leave it
};

}  // namespace bpconsult
