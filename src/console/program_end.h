// How a run ends before the program's body returns: the input has ended or the exit screen
// is done (a normal end), or a read or a write of a standard stream failed.
//
// Where a console service cannot go on, it throws ProgramEnd; nothing catches it but the
// program's top (run_program), which restores the terminal, writes the message of an
// operating-system error and returns the exit code, in that one place. It is the program's
// only exception: every other step that can fail returns a result its caller looks at. The
// end is thrown rather than returned because the screens call the output primitives at
// every turn and read keys deep inside their loops; a failed write or the end of the input
// would otherwise have to be forwarded by every one of them, to a top that always ends.
#pragma once

#include <optional>

namespace bpconsult {

struct ProgramEnd {
  // The exit code of a normal end.
  int exit_code = 0;
  // The errno of the failure that ends the run (0 stands for a short write: fewer bytes
  // accepted than handed over); nothing for a normal end.
  std::optional<int> os_error;
};

// Ends the run normally with the exit code: throws ProgramEnd for the program's top.
[[noreturn]] inline void end_program(int exit_code) {
  throw ProgramEnd{exit_code, std::nullopt};
}

// Ends the run after an operating-system error: throws ProgramEnd for the program's top.
[[noreturn]] inline void fail_with_os_error(int errno_value) {
  throw ProgramEnd{0, errno_value};
}

}  // namespace bpconsult
