// SPDX-License-Identifier: MIT
// The one place where a run of the program ends, short of a signal (signals.h): the program's
// body runs inside run_program, which takes the exit code the body returns or catches the
// ProgramEnd of the console services, restores the terminal, writes the message of an
// operating-system error and gives main the exit code.
#pragma once

#include <functional>
#include <string_view>

#include "console/program_end.h"

namespace bpconsult {

// The exit code after an input or output error.
inline constexpr int kExitCodeOnError = 1;
// The exit code when the reader of a text went away (a pager quit, head had enough) while
// SIGPIPE is ignored: what a shell reports for a filter that SIGPIPE ended, 128 + 13.
inline constexpr int kExitCodeOnBrokenPipe = 141;

// The message of an operating-system error, as Shift-JIS text.
std::string_view os_error_message(int errno_value);

// Runs body. However it ends, by returning or by a ProgramEnd, the terminal session that is
// still current (terminal_session.h) ends first; after an operating-system error its message and CR
// LF go to standard error (on a terminal after a CR LF of their own), in the locale's character
// set: Shift-JIS with shift_jis_locale (as main read the locale, once), UTF-8 otherwise. Returns
// the exit code: the one body returns, 0 at the end of the input, kExitCodeOnError after an error.
// Any other exception is not caught.
int run_program(const std::function<int()>& body, bool shift_jis_locale = false);

}  // namespace bpconsult
