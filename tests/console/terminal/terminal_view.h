// SPDX-License-Identifier: MIT
// What a terminal shows of the program's stream, for the tests that run the program on a
// pseudo-terminal and read back what it wrote there: the bytes the terminal gets for the
// program's Shift-JIS stream, and the target console's model of the bytes a terminal got.
#pragma once

#include <string>

#include "support/console_model.h"

namespace bpconsult::testing {

// The bytes a terminal gets for the program's stream, as the program's own output device
// writes them for a Shift-JIS or a UTF-8 terminal.
std::string terminal_bytes(const std::string& sjis, bool shift_jis);

// The target console's model of what the terminal got: a Shift-JIS terminal's bytes as they
// are, a UTF-8 terminal's back in code page 932 (glibc's iconv), up to the last whole
// character (a byte that is no character counts as '?').
ConsoleModel console_of_terminal(const std::string& shown, bool shift_jis);

}  // namespace bpconsult::testing
