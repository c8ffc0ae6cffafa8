// SPDX-License-Identifier: MIT
// How a run ends before the program's body returns its exit code: the input has ended, or a
// read or a write of a standard stream failed.
//
// Where a console service cannot go on, it throws ProgramEnd; nothing catches it but the
// program's top (run_program), which restores the terminal, writes the message of an
// operating-system error and returns the exit code, in that one place. It is the program's
// only exception: the ordinary ends (the exit screen, --help, --version) return their exit
// code to the top, and every other step that can fail returns a result its caller looks at.
// The end is thrown rather than returned because the screens call the output primitives at
// every turn and read keys deep inside their loops; a failed write or the end of the input
// would otherwise have to be forwarded by every one of them, to a top that always ends.
#pragma once

#include <optional>

namespace bpconsult {

struct ProgramEnd {
  // The errno of the read or write that failed; nothing when the input has ended.
  std::optional<int> os_error;
};

// Ends the run at the end of the input (exit code 0): throws ProgramEnd for the program's top.
[[noreturn]] inline void end_of_input() {
  throw ProgramEnd{std::nullopt};
}

// Ends the run after an operating-system error: throws ProgramEnd for the program's top.
[[noreturn]] inline void fail_with_os_error(int errno_value) {
  throw ProgramEnd{errno_value};
}

}  // namespace bpconsult
