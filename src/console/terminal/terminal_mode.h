// SPDX-License-Identifier: MIT
// Raw mode for the keyboard of a terminal: the modes the terminal session (terminal_session.h)
// puts the keyboard in while the program runs.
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

}  // namespace bpconsult
