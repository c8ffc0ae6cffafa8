// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "support/process.h"
#include "support/pseudo_terminal.h"

namespace bpconsult {
namespace {

using testing::program_path;
using testing::run_process;

// Output that the disk refuses: the message goes to standard error, a pipe, in the locale's
// character set, and the exit code says that the run failed.
TEST(OutputFailure, FullDiskEndsWithMessageOnStandardError) {
  testing::ProcessOptions options;
  options.stdout_path = "/dev/full";
  testing::ProcessResult result =
      run_process({"/usr/bin/env", "LC_ALL=C.UTF-8", program_path()}, options);
  ASSERT_TRUE(result.exited) << "signal " << result.signal;
  EXPECT_NE(result.exit_code, 0);
  EXPECT_EQ(result.err, "ERR 1008 ディスクが一杯です\r\n");
}

}  // namespace
}  // namespace bpconsult

namespace bpconsult {
namespace {

// On a UTF-8 terminal the message on standard error is converted, as the screen is.
TEST(OutputFailure, MessageOnAUtf8TerminalIsConverted) {
  testing::PseudoTerminal pty;
  std::string why;
  if (!pty.open(&why)) GTEST_SKIP() << why;
  pid_t pid = fork();
  if (pid == 0) {
    int full = open("/dev/full", O_WRONLY);
    int none = open("/dev/null", O_RDONLY);
    dup2(none, 0);
    dup2(full, 1);
    dup2(pty.slave(), 2);
    setenv("LC_ALL", "C.UTF-8", 1);
    execl(testing::program_path().c_str(), "bpconsult", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 0);
  std::string shown = pty.read_output();
  // The slave still translates LF into CR LF on the way out.
  EXPECT_NE(shown.find("ERR 1008 ディスクが一杯です"), std::string::npos) << shown;
}

}  // namespace
}  // namespace bpconsult
