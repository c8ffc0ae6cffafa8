// SPDX-License-Identifier: MIT
// Reading and writing a standard stream that may be non-blocking. A parent sometimes leaves
// O_NONBLOCK on a pipe or terminal it shares with the program; the flag belongs to the file
// description the two share, so clearing it would change the parent's stream as well. A
// descriptor that is not ready is waited for instead, and the read or write carried on.
// Everything here is async-signal-safe when no time limit is given, so that the signal
// handlers write through it too.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <optional>

namespace bpconsult {

// Waits until fd is ready for the events (POLLIN, POLLOUT), for at most limit when one is
// given; a signal does not cut the wait short. True when fd is ready, or has hung up or
// failed (which the next read or write then reports); false when the time ran out or poll
// itself failed (errno says why).
[[nodiscard]] bool wait_until_ready(
    int fd, short events, std::optional<std::chrono::milliseconds> limit = std::nullopt) noexcept;

// read() and write(), retried after a signal and after EAGAIN (once fd is ready again), so
// that they never fail with EINTR, EAGAIN or EWOULDBLOCK; otherwise what the call returns,
// with errno set on -1.
[[nodiscard]] ssize_t read_when_ready(int fd, void* buffer, std::size_t size) noexcept;
[[nodiscard]] ssize_t write_when_ready(int fd, const void* bytes, std::size_t size) noexcept;

}  // namespace bpconsult
