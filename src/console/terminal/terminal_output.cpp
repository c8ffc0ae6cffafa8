// SPDX-License-Identifier: MIT
#include "console/terminal/terminal_output.h"

#include <unistd.h>

#include <algorithm>
#include <array>

#include "console/program_end.h"

namespace bpconsult {
namespace {

// Whether a shell's prompt follows the program on its terminal, so that the end leaves the
// cursor below the last screen. On the page nothing follows: the last screen stays as it is,
// cursor and all.
#ifdef __EMSCRIPTEN__
constexpr bool kPromptFollows = false;
#else
constexpr bool kPromptFollows = true;
#endif

// Gathers bytes in a buffer of its own and writes them to fd in pieces: no allocation, so a
// signal handler may use it.
class FdSink final : public ByteSink {
 public:
  explicit FdSink(int fd) noexcept : fd_(fd) {}
  FdSink(const FdSink&) = delete;
  FdSink& operator=(const FdSink&) = delete;
  ~FdSink() { send(); }

  void put(std::string_view more) noexcept override {
    while (!more.empty()) {
      if (used_ == buffer_.size()) send();
      const std::size_t n = std::min(more.size(), buffer_.size() - used_);
      std::copy_n(more.begin(), n, buffer_.begin() + static_cast<std::ptrdiff_t>(used_));
      used_ += n;
      more.remove_prefix(n);
    }
  }

 private:
  void send() noexcept {
    // Bytes that the terminal refuses here are given up; the next write reports the failure.
    if (used_ > 0) write_best_effort(fd_, std::string_view(buffer_.data(), used_));
    used_ = 0;
  }

  int fd_;
  std::array<char, 4096> buffer_{};
  std::size_t used_ = 0;
};

// Appends to the held bytes, calling the watch after each piece.
class WatchedSink final : public ByteSink {
 public:
  WatchedSink(std::string& bytes, const std::function<void()>& watch)
      : bytes_(bytes), watch_(watch) {}
  void put(std::string_view more) override {
    bytes_ += more;
    if (watch_) watch_();
  }

 private:
  std::string& bytes_;
  const std::function<void()>& watch_;
};

}  // namespace

TerminalOutput::~TerminalOutput() {
  finished_.store(true);
  if (!out_.empty()) write_best_effort(fd_, out_);  // nowhere left to report a failure to
}

void TerminalOutput::write(std::string_view bytes) {
  changing_.store(true);
  converter_.convert(bytes, out_);
  if (watch_) watch_();
  changing_.store(false);
}

void TerminalOutput::pause(int steps) {
  if (steps <= 0) return;
  flush();
  sleep_for(steps * step_);
}

void TerminalOutput::flush() {
  for (;;) {
    // Changing from here on: a redraw below clears the held bytes and draws into them.
    changing_.store(true);
    if (redraw_wanted_.exchange(false)) {
      // A continue came while the bytes were changing: the redraw stands for them.
      out_.clear();
      WatchedSink sink(out_, watch_);
      converter_.draw_screen(sink);
    }
    int error = 0;
    if (!out_.empty()) {
      error = write_all(fd_, out_);
      out_.clear();
    }
    changing_.store(false);
    if (error != 0) fail_with_os_error(error);
    // A continue that came during the write left its redraw to this loop.
    if (!redraw_wanted_.load()) return;
  }
}

void TerminalOutput::finish() {
  // The handlers are done with the device first: a redraw after a continue would take the
  // cursor back up into the screen.
  finished_.store(true);
  if (kPromptFollows) {
    StringSink sink(out_);
    converter_.leave_screen(sink);  // in the same write as the rest
  }
  flush();
}

void TerminalOutput::on_stop() noexcept {
  if (finished_.load() || changing_.load() || out_.empty()) return;
  write_best_effort(fd_, out_);  // as the reset of the attributes does
  out_.clear();
}

void TerminalOutput::on_continue() noexcept {
  if (finished_.load()) return;
  if (changing_.load()) {
    redraw_wanted_.store(true);
    return;
  }
  {
    FdSink sink(fd_);
    converter_.draw_screen(sink);
  }
  out_.clear();
}

void TerminalOutput::on_end() noexcept {
  if (finished_.exchange(true)) return;
  if (!changing_.load() && !out_.empty()) {
    write_best_effort(fd_, out_);  // as the reset of the attributes does
    out_.clear();
  }
  if (!kPromptFollows) return;
  FdSink sink(fd_);
  converter_.leave_screen(sink);
}

}  // namespace bpconsult
