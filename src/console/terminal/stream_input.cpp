#include "console/terminal/stream_input.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/fd_ready.h"
#include "console/program_end.h"

namespace bpconsult {

bool StreamInput::fill() {
  if (at_end_) return false;
  // A non-blocking pipe without bytes yet is waited for: only its end ends the input.
  const ssize_t n = read_when_ready(fd_, buffer_.data(), buffer_.size());
  if (n < 0) fail_with_os_error(errno);
  if (n == 0) {
    at_end_ = true;
    return false;
  }
  begin_ = 0;
  end_ = static_cast<std::size_t>(n);
  return true;
}

std::optional<std::uint8_t> StreamInput::read_key() {
  if (begin_ == end_ && !fill()) return std::nullopt;
  return static_cast<std::uint8_t>(buffer_[begin_++]);
}

std::optional<std::string> StreamInput::read_line() {
  std::string line;
  bool any = false;
  for (;;) {
    if (begin_ == end_ && !fill()) {
      if (!any) return std::nullopt;
      return line;
    }
    any = true;
    const char* start = buffer_.data() + begin_;
    const void* lf = std::memchr(start, '\n', end_ - begin_);
    if (lf == nullptr) {
      line.append(start, end_ - begin_);
      begin_ = end_;
      continue;
    }
    std::size_t length = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
    line.append(start, length);
    begin_ += length + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }
}

}  // namespace bpconsult
