// SPDX-License-Identifier: MIT
// Where the bytes of the screen go.
#pragma once

#include <chrono>
#include <string_view>

namespace bpconsult {

// One step of the slow-typing pause when standard output is a terminal: a pause of 800
// steps is 8 ms, so a menu is typed out in about a second. Elsewhere a step takes no time.
inline constexpr std::chrono::microseconds kPauseStepOnTerminal{10};

// What a device's pauses sleep on. The program sleeps on the system's clock; a test puts in
// a clock of its own to count the pauses without waiting for them.
class PauseClock {
 public:
  virtual ~PauseClock() = default;
  virtual void sleep_for(std::chrono::nanoseconds duration) noexcept = 0;
};

// The system's clock: nanosleep, resumed after signals.
PauseClock& system_clock() noexcept;

class OutputDevice {
 public:
  virtual ~OutputDevice() = default;
  // Hands the bytes on, or holds them back until the next pause or flush(). A device that
  // cannot deliver them throws ProgramEnd with the errno (console/program_end.h).
  virtual void write(std::string_view bytes) = 0;
  // Hands on what is held, then waits for the given number of pause steps.
  virtual void pause(int steps) = 0;

  // Hands on what is held; called before the program waits for a key, so that the screen
  // is complete when it does.
  virtual void flush() {}

  // The program's last output is done: hands on what is held, as flush() does. A terminal's
  // device also leaves the cursor at the start of the line below the last screen, where the
  // shell's prompt is to come.
  virtual void finish() { flush(); }

  // What the terminal session asks of the device from a signal handler (async-signal-safe):
  // on_stop hands on what is held before the program stops; on_continue draws the screen
  // again once it is continued in the foreground; on_end hands on what is held when the
  // program ends (a terminal's device then leaves the cursor below the screen). A device
  // whose last output is done (finish()) does none of them. Nothing by default.
  virtual void on_stop() noexcept {}
  virtual void on_continue() noexcept {}
  virtual void on_end() noexcept {}

  // Puts in the clock that the pauses sleep on from now on.
  void use_clock(PauseClock& clock) noexcept { clock_ = &clock; }

 protected:
  // Sleeps for the duration on the device's clock; nothing for zero or less. Every device's
  // pause() sleeps through this.
  void sleep_for(std::chrono::nanoseconds duration) const noexcept;

 private:
  PauseClock* clock_ = &system_clock();
};

// Writes to a file descriptor, one write() call per operation where the kernel takes it all,
// retrying after partial writes, EINTR and EAGAIN (write_all).
class FdOutput : public OutputDevice {
 public:
  FdOutput(int fd, std::chrono::microseconds step) : fd_(fd), step_(step) {}

  void write(std::string_view bytes) override;
  void pause(int steps) override;

 private:
  int fd_;
  std::chrono::microseconds step_;
};

// Writes all bytes to fd, waiting whenever a non-blocking fd is full (console/fd_ready.h).
// Returns 0, or the errno of the failure (ENOSPC when the descriptor stops taking bytes
// without an error).
[[nodiscard]] int write_all(int fd, std::string_view bytes) noexcept;

// write_all where a failure cannot be acted on (a signal handler's courtesy, the last message
// of a run that is ending): the bytes are given up.
inline void write_best_effort(int fd, std::string_view bytes) noexcept {
  [[maybe_unused]] const int given_up = write_all(fd, bytes);
}

}  // namespace bpconsult
