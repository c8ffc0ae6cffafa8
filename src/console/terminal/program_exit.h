// The one place where a run of the program ends, short of a signal (signals.h): the program's
// body runs inside run_program, which catches the ProgramEnd of the console services and of
// the exit screen, restores the terminal, writes the message of an operating-system error
// and gives main the exit code.
#pragma once

#include <functional>
#include <string_view>

#include "console/program_end.h"

namespace bpconsult {

// The exit code after an input or output error.
inline constexpr int kExitCodeOnError = 1;

// The message of an operating-system error (0 stands for a short write: fewer bytes
// accepted than handed over), as Shift-JIS text.
std::string_view os_error_message(int errno_value);

// Runs body. However it ends, by returning or by a ProgramEnd, the registered restore
// actions run first; after an operating-system error its message and CR LF go to standard
// error (on a terminal after a CR LF of their own, and converted when the terminal does not
// show Shift-JIS). Returns the exit code: 0 when body returns, the ProgramEnd's code for a
// normal end, kExitCodeOnError after an error. Any other exception is not caught.
int run_program(const std::function<void()>& body);

}  // namespace bpconsult
