// Where the bytes of the screen go.
#pragma once

#include <chrono>
#include <string_view>

namespace bpconsult {

// One step of the slow-typing pause when standard output is a terminal: a pause of 800
// steps is 8 ms, so a menu is typed out in about a second. Elsewhere a step takes no time.
inline constexpr std::chrono::microseconds kPauseStepOnTerminal{10};

class OutputDevice {
 public:
  virtual ~OutputDevice() = default;
  // Hands the bytes on, or holds them back until the next pause or flush(). A device that
  // cannot deliver them ends the program (fail_with_os_error).
  virtual void write(std::string_view bytes) = 0;
  // Hands on what is held, then waits for the given number of pause steps.
  virtual void pause(int steps) = 0;
  // Hands on what is held; called before the program waits for a key, so that the screen
  // is complete when it does.
  virtual void flush() {}
};

// Writes to a file descriptor, one write() call per operation where the kernel takes it all,
// retrying after partial writes and EINTR.
class FdOutput : public OutputDevice {
 public:
  FdOutput(int fd, std::chrono::microseconds step) : fd_(fd), step_(step) {}
  // Standard output, paced when it is a terminal.
  static FdOutput for_stdout();

  void write(std::string_view bytes) override;
  void pause(int steps) override;

 private:
  int fd_;
  std::chrono::microseconds step_;
};

// Writes all bytes to fd. Returns 0, or the errno of the failure (ENOSPC when the
// descriptor stops taking bytes without an error).
int write_all(int fd, std::string_view bytes) noexcept;

// Sleeps for the duration (nothing for zero or less), resuming after signals.
void sleep_for(std::chrono::nanoseconds duration) noexcept;

}  // namespace bpconsult
