// SPDX-License-Identifier: MIT
// The one place where a run ends: run_program, in a child process each time, since it runs
// the process's restore actions.
#include "console/terminal/program_exit.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>

#include "console/terminal/restore_actions.h"
#include "support/sjis.h"

namespace bpconsult {
namespace {

// Registers an undo that marks standard error, then runs body through run_program in a UTF-8
// locale and exits with what it returns.
[[noreturn]] void run_marked(const std::function<int()>& body) {
  ::setenv("LC_ALL", "C.UTF-8", 1);
  push_restore_action([]() noexcept { (void)write(STDERR_FILENO, "<restored>", 10); });
  std::exit(run_program(body));
}

// Every way the body ends: the restore actions run first, then the error's message (and only
// an error's) goes to standard error, in the locale's character set although standard error
// is no terminal, and the exit code is the one its way calls for.
TEST(ProgramExit, EveryEndRestoresThenReports) {
  struct Case {
    const char* name;
    std::function<int()> body;
    int exit_code;
    std::string err;
  };
  const Case cases[] = {
      {"the body returns 0", [] { return 0; }, 0, "<restored>"},
      {"the body returns its own code", [] { return 3; }, 3, "<restored>"},
      {"end of input", []() -> int { end_of_input(); }, 0, "<restored>"},
      {"a read error", []() -> int { fail_with_os_error(EIO); }, kExitCodeOnError,
       "<restored>" + testing::utf8(os_error_message(EIO)) + "\r\n"},
      {"a full disk", []() -> int { fail_with_os_error(ENOSPC); }, kExitCodeOnError,
       "<restored>" + testing::utf8(os_error_message(ENOSPC)) + "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(run_marked(c.body), ::testing::ExitedWithCode(c.exit_code), ::testing::Eq(c.err));
  }
}

}  // namespace
}  // namespace bpconsult
