// SPDX-License-Identifier: MIT
// The one place where a run ends: run_program, in a child process each time, since it ends
// the process's terminal session.
#include "console/terminal/program_exit.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>

#include "console/terminal/terminal_session.h"
#include "support/sjis.h"

namespace bpconsult {
namespace {

// Makes a session whose end marks standard error (its output device, standard error
// redirected, hands on what it holds), then runs body through run_program in a UTF-8 locale
// and exits with what it returns.
[[noreturn]] void run_marked(const std::function<int()>& body) {
  ::setenv("LC_ALL", "C.UTF-8", 1);
  static TerminalSession session(-1, STDERR_FILENO, false);  // ended by run_program, gone at exit
  session.output().write("<restored>");
  std::exit(run_program(body));
}

// Every way the body ends: the session ends first, then the error's message (and only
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
