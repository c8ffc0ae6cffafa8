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

#include "console/terminal/stream_converter.h"
#include "support/console_model.h"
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

// At the end of a run on a terminal, after the exit screen and after Ctrl+C at the menu, in
// both locales, the line the shell writes next starts at column 1 below the last screen, and
// the last screen stands above it as the target console shows it (with the break mark after
// Ctrl+C).
TEST(ProgramOnAPty, ShellsNextLineStartsBelowTheLastScreen) {
  std::string why;
  const std::string locpath = testing::shift_jis_locale_path(&why);
  const std::string at_prompt = redirected_output("");
  const std::string at_menu = redirected_output("w");
  const std::string at_end = redirected_output("wz");
  ASSERT_EQ(at_menu.compare(0, at_prompt.size(), at_prompt), 0);
  ASSERT_EQ(at_end.compare(0, at_menu.size(), at_menu), 0);
  // The program's stream for the keys, with the echo of each key where it was read.
  const std::string menu = at_prompt + "w" + at_menu.substr(at_prompt.size());
  const struct {
    const char* name;
    bool shift_jis;
    std::string key;
    std::string last_screen;  // the stream that draws it
  } cases[] = {
      {"z, UTF-8", false, "z", menu + "z" + at_end.substr(at_menu.size())},
      {"Ctrl+C at the menu, UTF-8", false, "\x03", menu + "^C"},
      {"z, Shift-JIS", true, "z", menu + "z" + at_end.substr(at_menu.size())},
      {"Ctrl+C at the menu, Shift-JIS", true, "\x03", menu + "^C"},
  };
  const std::string shell_line = "EXIT=0$ ";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.shift_jis && locpath.empty()) GTEST_SKIP() << why;
    const TerminalCharset charset =
        c.shift_jis ? TerminalCharset::kShiftJis : TerminalCharset::kUtf8;
    // What the terminal gets for a stream, and what it shows for what it got.
    const auto terminal_bytes = [charset](const std::string& stream) {
      StreamConverter converter(charset);
      std::string bytes;
      converter.convert(stream, bytes);
      return bytes;
    };
    const auto screen_of = [&c](const std::string& bytes) {
      testing::ConsoleModel model;
      model.feed(c.shift_jis ? bytes : testing::sjis(bytes));
      return model;
    };
    PseudoTerminal pty;
    ASSERT_TRUE(pty.open(&why)) << why;
    const pid_t child = start_program(pty, c.shift_jis ? testing::kShiftJisLocale : "C.UTF-8",
                                      c.shift_jis ? locpath : std::string());
    ASSERT_GT(child, 0);
    std::string shown = pty.read_until(terminal_bytes(at_prompt));
    ASSERT_NO_FATAL_FAILURE(pty.type("w"));
    shown += pty.read_until(terminal_bytes(at_menu).substr(terminal_bytes(at_prompt).size()));
    ASSERT_NO_FATAL_FAILURE(pty.type(c.key));
    const std::optional<int> status = wait_for_end(child);
    shown += pty.read_output();
    ASSERT_TRUE(status.has_value()) << "the program did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status;

    const testing::ConsoleModel last = screen_of(terminal_bytes(c.last_screen));
    const testing::ConsoleModel after = screen_of(shown + shell_line);
    int lowest = last.row();
    for (int row = lowest + 1; row <= testing::ConsoleModel::kRows; ++row) {
      for (int column = 1; column <= testing::ConsoleModel::kColumns; ++column) {
        if (last.cell(row, column) != testing::ConsoleModel::Cell{}) lowest = row;
      }
    }
    // Below the last row the screen scrolls up by one.
    const int scrolled = lowest == testing::ConsoleModel::kRows ? 1 : 0;
    for (int row = 1 + scrolled; row <= lowest; ++row) {
      for (int column = 1; column <= testing::ConsoleModel::kColumns; ++column) {
        ASSERT_TRUE(last.cell(row, column) == after.cell(row - scrolled, column))
            << "row " << row << " column " << column << " of the last screen; it was\n"
            << last.render_utf8() << "and is\n"
            << after.render_utf8();
      }
    }
    const int below = lowest + 1 - scrolled;
    EXPECT_EQ(after.text_at(below, 1, testing::ConsoleModel::kColumns),
              shell_line + std::string(testing::ConsoleModel::kColumns - shell_line.size(), ' '))
        << after.render_utf8();
    EXPECT_EQ(after.row(), below);
    EXPECT_EQ(after.column(), 1 + static_cast<int>(shell_line.size()));
  }
}

}  // namespace
}  // namespace bpconsult
