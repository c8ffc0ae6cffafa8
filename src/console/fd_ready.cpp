// SPDX-License-Identifier: MIT
#include "console/fd_ready.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace bpconsult {
namespace {

// The call (a read or a write of fd), until it does not fail for a signal or for fd not
// being ready for the events.
template <typename Call>
ssize_t when_ready(int fd, short events, Call call) noexcept {
  for (;;) {
    const ssize_t n = call();
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    const bool not_ready = errno == EAGAIN || errno == EWOULDBLOCK;
    if (!not_ready || !wait_until_ready(fd, events)) return -1;
  }
}

}  // namespace

bool wait_until_ready(int fd, short events,
                      std::optional<std::chrono::milliseconds> limit) noexcept {
  using std::chrono::steady_clock;
  const steady_clock::time_point deadline =
      limit ? steady_clock::now() + *limit : steady_clock::time_point::max();
  for (;;) {
    int timeout = -1;  // no limit: as long as it takes
    if (limit) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady_clock::now());
      timeout = left.count() > 0 ? static_cast<int>(left.count()) : 0;
    }
    pollfd request{fd, events, 0};
    const int ready = ::poll(&request, 1, timeout);
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

ssize_t read_when_ready(int fd, void* buffer, std::size_t size) noexcept {
  return when_ready(fd, POLLIN, [=] { return ::read(fd, buffer, size); });
}

ssize_t write_when_ready(int fd, const void* bytes, std::size_t size) noexcept {
  return when_ready(fd, POLLOUT, [=] { return ::write(fd, bytes, size); });
}

}  // namespace bpconsult
