// SPDX-License-Identifier: MIT
// Raw mode for the keyboard of a terminal, entered once at start-up and undone on every way
// the program ends.
#pragma once

#include <termios.h>

namespace bpconsult {

// The modes the program reads a terminal in, made from the terminal's modes at start-up:
// no canonical input and no echo by the kernel (the program echoes keys itself); no output
// post-processing, so that bytes reach the terminal exactly as written (LF stays LF); the
// interrupt key kept, so Ctrl+C still raises SIGINT; the suspend and quit keys disabled, so
// Ctrl+Z reaches the program as 0x1A and Ctrl+\ as 0x1C; no CR/LF translation on input, so
// Return arrives as CR; no software flow control, so Ctrl+S and Ctrl+Q are plain keys;
// eight-bit input; reads return as soon as one byte is there. Everything else is kept.
termios raw_mode_attributes(const termios& original) noexcept;

// When fd is a terminal: takes a snapshot of its modes, registers the undo (setting the
// snapshot again) and the stop and continue (the snapshot while the program is stopped, raw
// mode again when it is continued in the foreground) and switches to raw_mode_attributes, all
// without discarding typed-ahead keys. Returns whether fd is now in raw mode; false when fd is not
// a terminal (nothing is changed then). A second call changes nothing and returns the first call's
// result, so the snapshot is always of the terminal as the program found it.
[[nodiscard]] bool enter_raw_mode(int fd) noexcept;

}  // namespace bpconsult
