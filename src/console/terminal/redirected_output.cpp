// SPDX-License-Identifier: MIT
#include "console/terminal/redirected_output.h"

#include <algorithm>

#include "console/program_end.h"

namespace bpconsult {
namespace {

// Writes the bytes, giving them up when the descriptor refuses them: at the end of the
// program nothing is left to report the failure to.
void hand_on_as_well_as_possible(int fd, std::string_view bytes) noexcept {
  if (write_all(fd, bytes) != 0) return;
}

}  // namespace

RedirectedOutput::~RedirectedOutput() {
  hand_on_as_well_as_possible(fd_, {buffer_.data(), held_.exchange(0)});
}

void RedirectedOutput::write(std::string_view bytes) {
  if (bytes.size() > buffer_.size() - held_.load()) flush();
  if (bytes.size() > buffer_.size()) {
    if (const int error = write_all(fd_, bytes); error != 0) fail_with_os_error(error);
    return;
  }
  const std::size_t held = held_.load();
  std::copy(bytes.begin(), bytes.end(), buffer_.begin() + static_cast<std::ptrdiff_t>(held));
  held_.store(held + bytes.size());
}

void RedirectedOutput::flush() {
  // Nothing is held from here on, so a signal during the write hands nothing on twice.
  const std::size_t held = held_.exchange(0);
  if (held == 0) return;
  if (const int error = write_all(fd_, {buffer_.data(), held}); error != 0) {
    fail_with_os_error(error);
  }
}

void RedirectedOutput::on_end() noexcept {
  hand_on_as_well_as_possible(fd_, {buffer_.data(), held_.exchange(0)});
}

}  // namespace bpconsult
