// SPDX-License-Identifier: MIT
#include "console/terminal/terminal_mode.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "console/terminal/restore_actions.h"
#include "console/terminal/stop_actions.h"

namespace bpconsult {
namespace {

// The terminal as the program found it. Written once, before the undo that reads it is
// registered, and never again, so a signal handler may read it at any time.
termios saved_modes{};
termios raw_modes{};  // likewise
int saved_fd = -1;
std::atomic<int> entered{-1};  // -1 not yet tried, 0 not a terminal, 1 raw
// Set once the program's end has restored the modes: a continue after that leaves them.
std::atomic<bool> restored_at_end{false};

void set_modes(const termios& modes) noexcept {
  // TCSANOW: a signal handler must not wait for output to drain, and keys typed meanwhile
  // stay queued for whoever reads the terminal next.
  while (::tcsetattr(saved_fd, TCSANOW, &modes) != 0 && errno == EINTR) {
  }
}

void restore_saved_modes() noexcept {
  restored_at_end.store(true);
  set_modes(saved_modes);
}

// A stop hands the shell the terminal as the program found it.
void restore_for_stop() noexcept {
  set_modes(saved_modes);
}

// A continue in the foreground takes raw mode again, whatever the shell left. In the
// background the terminal is the shell's: the modes stay, and the program's next read stops
// it (SIGTTIN) until it is in the foreground again, continued once more.
void reenter_after_continue() noexcept {
  if (entered.load() == 0 || restored_at_end.load() || ::tcgetpgrp(saved_fd) != ::getpgrp()) return;
  set_modes(raw_modes);
}

}  // namespace

termios raw_mode_attributes(const termios& original) noexcept {
  termios raw = original;
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | ISTRIP | IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_cflag = (raw.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS8;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  raw.c_lflag |= ISIG;
  raw.c_cc[VSUSP] = _POSIX_VDISABLE;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

bool enter_raw_mode(int fd) noexcept {
  if (int state = entered.load(); state >= 0) return state == 1;
  termios original{};
  if (::isatty(fd) != 1 || ::tcgetattr(fd, &original) != 0) {
    entered.store(0);
    return false;
  }
  saved_modes = original;
  raw_modes = raw_mode_attributes(original);
  saved_fd = fd;
  // The undo is registered before the change, so that no signal can find the terminal
  // changed with nothing to restore it.
  push_restore_action(restore_saved_modes);
  push_stop_action({restore_for_stop, reenter_after_continue});
  int result;
  while ((result = ::tcsetattr(fd, TCSANOW, &raw_modes)) != 0 && errno == EINTR) {
  }
  entered.store(result == 0 ? 1 : 0);
  return result == 0;
}

}  // namespace bpconsult
