// The program as a user starts it in a terminal: on a pseudo-terminal of its own, 80x25, in
// the locale the test gives it.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "support/process.h"
#include "support/pseudo_terminal.h"
#include "support/shift_jis_locale.h"
#include "support/sjis.h"

namespace bpconsult {
namespace {

using testing::PseudoTerminal;
using namespace std::chrono_literals;

// The program on the pty's slave as its controlling terminal and standard streams.
pid_t start_program(const PseudoTerminal& pty, const char* locale, const std::string& locpath) {
  winsize size{25, 80, 0, 0};
  ::ioctl(pty.slave(), TIOCSWINSZ, &size);
  const pid_t child = ::fork();
  if (child != 0) return child;
  ::setsid();
  ::ioctl(pty.slave(), TIOCSCTTY, 0);
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(pty.slave(), fd);
  ::close(pty.master());
  ::close(pty.slave());
  ::setenv("LC_ALL", locale, 1);
  if (!locpath.empty()) ::setenv("LOCPATH", locpath.c_str(), 1);
  ::execl(testing::program_path().c_str(), "bpconsult", static_cast<char*>(nullptr));
  ::_exit(127);
}

// The child's wait status, or nothing (and the child killed) when it does not end in time.
std::optional<int> wait_for_end(pid_t child) {
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (::waitpid(child, &status, WNOHANG) == child) return status;
    std::this_thread::sleep_for(10ms);
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  return std::nullopt;
}

// What the program writes for the keys when its input and output are redirected.
std::string redirected_output(const std::string& keys) {
  testing::ProcessOptions options;
  options.input = keys;
  return testing::run_process({testing::program_path()}, options).out;
}

// In a Shift-JIS locale the terminal gets the program's own stream byte for byte: the same
// bytes as a redirected run for the same keys, with the echo of each key where it was read;
// at the end the cursor goes below the exit screen's frame (row 17), and the colours are reset.
TEST(ProgramOnAPty, ShiftJisTerminalGetsTheStreamAsItIs) {
  std::string why;
  const std::string locpath = testing::shift_jis_locale_path(&why);
  if (locpath.empty()) GTEST_SKIP() << why;
  const std::string at_prompt = redirected_output("");
  const std::string at_menu = redirected_output("w");
  const std::string at_end = redirected_output("wz");
  ASSERT_NE(at_menu.find(testing::sjis("血圧")), std::string::npos);
  ASSERT_EQ(at_end.compare(0, at_menu.size(), at_menu), 0);
  ASSERT_EQ(at_menu.compare(0, at_prompt.size(), at_prompt), 0);

  PseudoTerminal pty;
  ASSERT_TRUE(pty.open(&why)) << why;
  const pid_t child = start_program(pty, testing::kShiftJisLocale, locpath);
  ASSERT_GT(child, 0);
  std::string shown = pty.read_until(at_prompt);
  ASSERT_NO_FATAL_FAILURE(pty.type("w"));
  shown += pty.read_until(at_menu.substr(at_prompt.size()));
  ASSERT_NO_FATAL_FAILURE(pty.type("z"));
  const std::optional<int> status = wait_for_end(child);
  shown += pty.read_output();
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status;
  const std::string expected = at_prompt + "w" + at_menu.substr(at_prompt.size()) + "z" +
                               at_end.substr(at_menu.size()) + "\x1b[17;1H\r\n\x1b[0m";
  EXPECT_EQ(shown, expected);
}

// Ended by SIGTERM while the menu is typed in colour, the program hands the terminal back
// in plain colours: the last bytes it wrote are the reset.
TEST(ProgramOnAPty, SigtermLeavesPlainColours) {
  PseudoTerminal pty;
  std::string why;
  ASSERT_TRUE(pty.open(&why)) << why;
  const pid_t child = start_program(pty, "C.UTF-8", "");
  ASSERT_GT(child, 0);
  std::string shown = pty.read_until("MENU");
  ASSERT_NO_FATAL_FAILURE(pty.type("w"));
  shown += pty.read_until("\x1b[0;37m");  // the labels are being typed in white
  ASSERT_NE(shown.find("\x1b[0;37m"), std::string::npos) << "no menu";
  ::kill(child, SIGTERM);
  const std::optional<int> status = wait_for_end(child);
  shown += pty.read_output();
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << "status " << *status;
  ASSERT_GE(shown.size(), 4u);
  EXPECT_EQ(shown.substr(shown.size() - 4), "\x1b[0m") << ::testing::PrintToString(
      shown.substr(shown.size() - std::min<std::size_t>(shown.size(), 40)));
}

}  // namespace
}  // namespace bpconsult
