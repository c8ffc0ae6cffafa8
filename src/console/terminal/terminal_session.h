// SPDX-License-Identifier: MIT
// The program's terminal, as one object that main makes and that ends with it: the keyboard's
// modes (raw while the program runs, as found while it is stopped and after it ends), the
// plain attributes it is handed back in, the output device of the screen, and what a stop, a
// continue and the end do with all of them. The signal handlers (signals.h) reach the
// session through current(), one atomic pointer, and do only async-signal-safe work.
#pragma once

#include <termios.h>

#include <atomic>
#include <memory>

#include "console/screen/output_device.h"
#include "console/screen/screen.h"
#include "console/terminal/key_decoder.h"

namespace bpconsult {

class TerminalSession {
 public:
  // Takes over the terminal: the output device for screen_fd (make_output_device, in the
  // locale main read: Shift-JIS or not), and raw
  // mode (raw_mode_attributes) for keys_fd when it is a terminal, without discarding keys
  // typed ahead. From here on the handlers reach this session; the undo of each change is
  // there before the change is made.
  TerminalSession(int keys_fd, int screen_fd, bool shift_jis_locale);
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;
  // The output device goes first (it hands on what it still holds), then end(); the handlers
  // no longer reach this session.
  ~TerminalSession();

  // The session the handlers act on; null when there is none. A test may make and drop
  // sessions in its own process: each one's destructor is its reset.
  [[nodiscard]] static TerminalSession* current() noexcept;

  OutputDevice& output() noexcept { return *output_; }
  // Whether the keyboard is in raw mode: a terminal, read key by key.
  [[nodiscard]] bool keys_raw() const noexcept { return keys_raw_; }

  // When both sides are terminals and the window is smaller than 80x25: the window_too_small
  // message and the wait (await_full_window, window_size.h).
  void await_full_window(Screen& screen, const KeyDecoder& decoder) const;

  // Async-signal-safe; each of them may come at any moment.
  //   end: the modes as found, the device's end (OutputDevice::on_end), the plain attributes;
  //     once, whichever way the program ends first.
  //   stop: the modes as found, what the device holds (on_stop), the plain attributes.
  //   resume: raw mode and the screen drawn again (on_continue), when the program is in the
  //     foreground of its terminal and has not ended; in the background the terminal is the
  //     shell's, and the next read stops the program (SIGTTIN) until it is continued there.
  void end() noexcept;
  void stop() noexcept;
  void resume() noexcept;

 private:
  void set_modes(const termios& modes) const noexcept;
  void reset_attributes() const noexcept;

  int keys_fd_;
  int screen_fd_;
  bool screen_terminal_;
  termios saved_modes_{};
  termios raw_modes_{};
  bool keys_raw_ = false;
  std::atomic<bool> changed_modes_{false};  // the saved modes are the undo from here on
  std::atomic<bool> ended_{false};
  std::unique_ptr<OutputDevice> output_;
  std::atomic<OutputDevice*> device_{nullptr};  // what the handlers use of output_
};

}  // namespace bpconsult
