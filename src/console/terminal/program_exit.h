// The one way the program ends. Every change made to the terminal registers an action that
// undoes it; ending the program, whatever the reason, runs those actions in reverse order.
#pragma once

#include <string_view>

namespace bpconsult {

// An undo action. It may run inside a signal handler, so it must be async-signal-safe.
using RestoreAction = void (*)() noexcept;

// Registers an action; at most a handful are ever needed.
void push_restore_action(RestoreAction action) noexcept;

// Runs the registered actions in reverse order, each at most once. Async-signal-safe.
void run_restore_actions() noexcept;

// Restores the terminal and ends the process with the exit code.
[[noreturn]] void end_program(int exit_code);

// The exit code after an input or output error.
inline constexpr int kExitCodeOnError = 1;

// The message of an operating-system error (0 stands for a short write: fewer bytes
// accepted than handed over), as Shift-JIS text.
std::string_view os_error_message(int errno_value);

// Writes the error's message to standard error and ends the program with kExitCodeOnError.
[[noreturn]] void fail_with_os_error(int errno_value);

}  // namespace bpconsult
