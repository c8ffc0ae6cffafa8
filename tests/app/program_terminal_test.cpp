// SPDX-License-Identifier: MIT
// The program on a pseudo-terminal of its own, as a user starts it in a terminal.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "support/process.h"

namespace bpconsult {
namespace {

// However the program ends, the terminal gets its attributes reset after the last screen,
// so that the shell is not left in the program's colours: a break at the menu.
TEST(ProgramOnATerminal, BreakLeavesPlainColours) {
  int master = -1;
  winsize size{25, 80, 0, 0};
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setenv("LC_ALL", "C.UTF-8", 1);
    execl(testing::program_path().c_str(), "bpconsult", static_cast<char*>(nullptr));
    _exit(127);
  }
  auto read_until = [&](std::string_view wanted, std::string& seen) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    char buffer[4096];
    while (seen.find(wanted) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd request{master, POLLIN, 0};
      if (poll(&request, 1, 100) <= 0) continue;
      ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      seen.append(buffer, static_cast<std::size_t>(n));
    }
    return seen.find(wanted) != std::string::npos;
  };
  std::string seen;
  ASSERT_TRUE(read_until("MENU", seen)) << "no return prompt";
  ASSERT_EQ(write(master, "w", 1), 1);
  ASSERT_TRUE(read_until("\x1b[0;37m", seen)) << "no menu";  // the labels are being typed
  ASSERT_EQ(write(master, "\x03", 1), 1);
  ASSERT_TRUE(read_until("^C", seen));
  read_until("<the end>", seen);  // everything up to the hang-up
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string after_break = seen.substr(seen.rfind("^C"));
  EXPECT_NE(after_break.find("\x1b[0m"), std::string::npos)
      << ::testing::PrintToString(after_break);
}

}  // namespace
}  // namespace bpconsult
