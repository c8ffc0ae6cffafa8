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
  // Hands every byte on before returning. A device that cannot deliver them throws
  // ProgramEnd with the errno (console/program_end.h); it never returns with bytes held back.
  virtual void write(std::string_view bytes) = 0;
  // Waits for the given number of pause steps; writes nothing.
  virtual void pause(int steps) = 0;
};

// Writes to a file descriptor, one write() call per operation where the kernel takes it all,
// retrying after partial writes and EINTR.
class FdOutput : public OutputDevice {
 public:
  FdOutput(int fd, std::chrono::microseconds step) : fd_(fd), step_(step) {}

  void write(std::string_view bytes) override;
  void pause(int steps) override;

 private:
  int fd_;
  std::chrono::microseconds step_;
};

// Writes all bytes to fd. Returns 0, or the errno of the failure (ENOSPC when the
// descriptor stops taking bytes without an error).
[[nodiscard]] int write_all(int fd, std::string_view bytes) noexcept;

// Sleeps for the duration (nothing for zero or less), resuming after signals.
void sleep_for(std::chrono::nanoseconds duration) noexcept;

}  // namespace bpconsult
