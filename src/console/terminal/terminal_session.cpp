// SPDX-License-Identifier: MIT
#include "console/terminal/terminal_session.h"

#include <unistd.h>

#include <cerrno>

#include "console/control_codes.h"
#include "console/terminal/output_selection.h"
#include "console/terminal/terminal_mode.h"
#include "console/terminal/window_size.h"

namespace bpconsult {
namespace {

// Holds the keyboard in raw mode for a session's lifetime, with signal handlers finding the
// session through this pointer. The constructor publishes the device, the session and the saved
// modes before it changes the keyboard, so a signal between two steps finds what it needs; end()
// takes effect once, from a handler or the destructor.
std::atomic<TerminalSession*> current_session{nullptr};

// tcgetpgrp gives -1 when fd is not the controlling terminal; that matches no process group, so
// the result is false.
bool in_foreground(int fd) noexcept {
  return ::tcgetpgrp(fd) == ::getpgrp();
}

}  // namespace

TerminalSession::TerminalSession(int keys_fd, int screen_fd, bool shift_jis_locale)
    : keys_fd_(keys_fd),
      screen_fd_(screen_fd),
      screen_terminal_(::isatty(screen_fd) == 1),
      output_(make_output_device(screen_fd, shift_jis_locale)) {
  device_.store(output_.get());
  current_session.store(this);
  if (::isatty(keys_fd) != 1 || ::tcgetattr(keys_fd, &saved_modes_) != 0) return;
  raw_modes_ = raw_mode_attributes(saved_modes_);
  // Set only once both mode structs are filled, since stop(), resume() and end() read them when
  // this is true.
  changed_modes_.store(true);
  int result;
  while ((result = ::tcsetattr(keys_fd, TCSANOW, &raw_modes_)) != 0 && errno == EINTR) {
  }
  keys_raw_ = result == 0;
}

TerminalSession::~TerminalSession() {
  // The device hands on what it still holds as it goes; after a finish() it holds nothing.
  device_.store(nullptr);
  output_.reset();
  end();
  TerminalSession* self = this;
  // Cleared only if it still points here, so a session made later keeps its place.
  current_session.compare_exchange_strong(self, nullptr);
}

TerminalSession* TerminalSession::current() noexcept {
  return current_session.load();
}

void TerminalSession::await_full_window(Screen& screen, const KeyDecoder& decoder) const {
  bpconsult::await_full_window({.keys_fd = keys_fd_, .screen_fd = screen_fd_}, screen, decoder);
}

void TerminalSession::set_modes(const termios& modes) const noexcept {
  // TCSANOW: a signal handler must not wait for output to drain, and keys typed meanwhile
  // stay queued for whoever reads the terminal next.
  while (::tcsetattr(keys_fd_, TCSANOW, &modes) != 0 && errno == EINTR) {
  }
}

void TerminalSession::reset_attributes() const noexcept {
  if (screen_terminal_) write_best_effort(screen_fd_, kPlainAttributes);
}

void TerminalSession::end() noexcept {
  if (ended_.exchange(true)) return;
  if (changed_modes_.load()) set_modes(saved_modes_);
  if (OutputDevice* device = device_.exchange(nullptr)) device->on_end();
  // Comes after the device's bytes, which may themselves set attributes.
  reset_attributes();
}

void TerminalSession::stop() noexcept {
  if (ended_.load()) return;
  if (changed_modes_.load()) set_modes(saved_modes_);
  if (OutputDevice* device = device_.load()) device->on_stop();
  reset_attributes();
}

void TerminalSession::resume() noexcept {
  if (ended_.load()) return;
  // From the background, tcsetattr would raise SIGTTOU and could stop the program again.
  if (changed_modes_.load() && in_foreground(keys_fd_)) set_modes(raw_modes_);
  OutputDevice* device = device_.load();
  if (device != nullptr && screen_terminal_ && in_foreground(screen_fd_)) device->on_continue();
}

}  // namespace bpconsult
