// SPDX-License-Identifier: MIT
#include "console/terminal/terminal_mode.h"

#include <unistd.h>

namespace bpconsult {

// Edits a copy of the given modes, so the caller's original stays as it was for a later restore.
termios raw_mode_attributes(const termios& original) noexcept {
  termios raw = original;
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | ISTRIP | IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_cflag = (raw.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS8;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  raw.c_lflag |= ISIG;
  // Disabling these two characters singly leaves ISIG on, and Ctrl+C with it.
  raw.c_cc[VSUSP] = _POSIX_VDISABLE;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

}  // namespace bpconsult
