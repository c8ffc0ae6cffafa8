// SPDX-License-Identifier: MIT
#include "console/screen/output_device.h"

#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "console/fd_ready.h"
#include "console/program_end.h"

namespace bpconsult {

// Delivers screen text to a file descriptor and times the pauses between writes. FdOutput sends
// its text through write_all and passes a nonzero errno to fail_with_os_error. It holds no bytes
// back, so its pause only multiplies the step and sleeps on the clock the device points to.
int write_all(int fd, std::string_view bytes) noexcept {
  while (!bytes.empty()) {
    const ssize_t n = write_when_ready(fd, bytes.data(), bytes.size());
    if (n < 0) return errno;
    // A write of zero bytes shortens nothing, so going on could loop forever.
    if (n == 0) return ENOSPC;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

namespace {

class SystemClock : public PauseClock {
 public:
  void sleep_for(std::chrono::nanoseconds duration) noexcept override {
    timespec request{static_cast<time_t>(duration.count() / 1'000'000'000),
                     static_cast<long>(duration.count() % 1'000'000'000)};
    // An interrupted nanosleep leaves the unslept time here, so signals don't lengthen the pause.
    timespec remaining{};
    while (::nanosleep(&request, &remaining) != 0 && errno == EINTR) request = remaining;
  }
};

}  // namespace

PauseClock& system_clock() noexcept {
  static SystemClock clock;
  return clock;
}

void OutputDevice::sleep_for(std::chrono::nanoseconds duration) const noexcept {
  if (duration.count() > 0) clock_->sleep_for(duration);
}

void FdOutput::write(std::string_view bytes) {
  if (int error = write_all(fd_, bytes); error != 0) fail_with_os_error(error);
}

void FdOutput::pause(int steps) {
  if (steps > 0) sleep_for(steps * step_);
}

}  // namespace bpconsult
