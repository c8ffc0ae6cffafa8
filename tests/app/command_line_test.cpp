// The command line: parsing, the texts and their character set, and the program as a process
// given --help, --version or a wrong argument, redirected and on a pseudo-terminal.
#include "app/command_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/console_model.h"
#include "support/process.h"
#include "support/pseudo_terminal.h"

namespace bpconsult {
namespace {

using testing::sjis;
using testing::utf8;

// What the user meets on each command line: the action and the argument it blames.
TEST(CommandLine, Parse) {
  struct Case {
    std::vector<const char*> arguments;  // after the program's name
    CommandLineAction action;
    std::string_view bad_argument;
    std::string_view excluded_by = {};
    bool explain = false;
  };
  const Case cases[] = {
      {{}, CommandLineAction::kRun, ""},
      {{"--explain"}, CommandLineAction::kRun, "", "", true},
      {{"--explain", "--explain"}, CommandLineAction::kRun, "", "", true},
      {{"--help"}, CommandLineAction::kHelp, ""},
      {{"--version"}, CommandLineAction::kVersion, ""},
      {{"--knowledge"}, CommandLineAction::kKnowledge, ""},
      {{"--help", "--version"}, CommandLineAction::kHelp, ""},
      {{"--version", "--help"}, CommandLineAction::kVersion, ""},
      {{"--knowledge", "--help"}, CommandLineAction::kKnowledge, ""},
      {{"--explain", "--help"}, CommandLineAction::kHelp, "", "", true},
      // --explain is for the screens, which --knowledge does not show: the two together are
      // an error, whatever else is given, named in the order typed.
      {{"--explain", "--knowledge"}, CommandLineAction::kUsageError, "--explain", "--knowledge"},
      {{"--help", "--knowledge", "--explain"},
       CommandLineAction::kUsageError,
       "--knowledge",
       "--explain"},
      // Nothing is guessed: short forms, other spellings and extra words are errors, and an
      // error anywhere wins over --help.
      {{"-h"}, CommandLineAction::kUsageError, "-h"},
      {{"--HELP"}, CommandLineAction::kUsageError, "--HELP"},
      {{"--help=x"}, CommandLineAction::kUsageError, "--help=x"},
      {{"--explain=yes"}, CommandLineAction::kUsageError, "--explain=yes"},
      {{""}, CommandLineAction::kUsageError, ""},
      {{"--help", "a", "b"}, CommandLineAction::kUsageError, "a"},
      {{"--explain", "--knowledge", "x"}, CommandLineAction::kUsageError, "x"},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"bpconsult"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    SCOPED_TRACE(::testing::PrintToString(argv));
    const CommandLine command = parse_command_line(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(command.action, c.action);
    EXPECT_EQ(command.bad_argument, c.bad_argument);
    EXPECT_EQ(command.excluded_by, c.excluded_by);
    if (c.action != CommandLineAction::kUsageError) {
      EXPECT_EQ(command.run.explain, c.explain);
    }
  }
}

// The usage text: lines that fit the 80 columns, what a patient must be told, and the
// conversion for each kind of locale (checked against glibc's iconv).
TEST(CommandLine, UsageText) {
  const std::string_view text = usage_text();
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    EXPECT_LE(end - start, 80u) << utf8(text.substr(start, end - start));
    EXPECT_EQ(text.substr(start, end - start).find('\r'), std::string_view::npos);
    start = end + 1;
  }
  const std::string shown = utf8(text);
  for (const char* wanted :
       {"bpconsult [--explain]", "bpconsult --knowledge", "--help", "--version", "Ctrl+C",
        "man bpconsult", "医師", "up.", "low-medium."}) {
    EXPECT_NE(shown.find(wanted), std::string::npos) << wanted;
  }

  EXPECT_EQ(text_for_locale(text, false), shown);
  EXPECT_EQ(text_for_locale(text, true), text);
}

TEST(CommandLine, VersionText) {
  EXPECT_EQ(version_text(), "bpconsult 1.0.0\n");
}

// A usage error names the argument as typed, in the locale's character set, with control
// characters made harmless.
TEST(CommandLine, UsageErrorText) {
  const std::string message = "bpconsult: この引数は使えません: ";
  const std::string hint = "使い方は bpconsult --help で表示されます。\n";
  struct Case {
    std::string argument;
    bool shift_jis_locale;
    std::string expected;
  };
  const Case cases[] = {
      {"-x", false, message + "-x\n" + hint},
      {"\x1b[2J\x07\x7f", false, message + "?[2J??\n" + hint},
      {"\xC3\xA9", false, message + "\xC3\xA9\n" + hint},             // é from a UTF-8 shell
      {"\x82\xA0", true, sjis(message) + "\x82\xA0\n" + sjis(hint)},  // あ in Shift-JIS
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.argument) +
                 (c.shift_jis_locale ? " in Shift-JIS" : " in UTF-8"));
    EXPECT_EQ(usage_error_text(c.argument, c.shift_jis_locale), c.expected);
  }
}

// How the process answers, with each standard stream a pipe or a file.
TEST(CommandLineProcess, Redirected) {
  const std::string help = utf8(usage_text());
  const std::string error =
      "bpconsult: この引数は使えません: --x\n"
      "使い方は bpconsult --help で表示されます。\n";
  struct Case {
    std::vector<std::string> arguments;
    std::string locale;
    std::string stdout_path;
    std::string out;
    std::string err;
    int exit_code;
  };
  const Case cases[] = {
      {{"--help"}, "C.UTF-8", "", help, "", 0},
      {{"--help"}, "C", "", help, "", 0},
      {{"--version"}, "C.UTF-8", "", "bpconsult 1.0.0\n", "", 0},
      {{"--x"}, "C.UTF-8", "", "", error, 2},
      {{"--help", "--x"}, "C.UTF-8", "", "", error, 2},
      {{"--knowledge", "--explain"},
       "C.UTF-8",
       "",
       "",
       "bpconsult: この二つの引数は一緒に使えません: --knowledge --explain\n"
       "使い方は bpconsult --help で表示されます。\n",
       2},
      // A failed write is reported as a failed screen write is (in Shift-JIS, since
      // standard error is no terminal), with exit code 1.
      {{"--help"}, "C.UTF-8", "/dev/full", "", sjis("ERR 1008 ディスクが一杯です") + "\r\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments) + " LC_ALL=" + c.locale + " > " +
                 c.stdout_path);
    std::vector<std::string> argv = {"/usr/bin/env", "LC_ALL=" + c.locale, testing::program_path()};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    testing::ProcessOptions options;
    options.input = "w";  // a key that would open the menu, were the program to run
    options.stdout_path = c.stdout_path;
    const testing::ProcessResult result = testing::run_process(argv, options);
    ASSERT_TRUE(result.exited) << "signal " << result.signal;
    EXPECT_EQ(result.exit_code, c.exit_code);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
  }
}

struct TerminalRun {
  std::string screen;  // what reached the terminal (its output processing turns \n into \r\n)
  std::string err;     // standard error, a pipe
  int exit_code = -1;
  termios before{};
  termios after{};
};

// Runs the program with standard input and output on a pseudo-terminal that is its
// controlling terminal, in the C.UTF-8 locale, and standard error on a pipe.
void run_on_terminal(const std::vector<std::string>& arguments, TerminalRun* run) {
  testing::PseudoTerminal terminal;
  std::string why;
  if (!terminal.open(&why)) GTEST_SKIP() << why;
  winsize size{25, 80, 0, 0};
  ASSERT_EQ(ioctl(terminal.slave(), TIOCSWINSZ, &size), 0);
  ASSERT_EQ(tcgetattr(terminal.slave(), &run->before), 0);
  int err_pipe[2];
  ASSERT_EQ(pipe(err_pipe), 0);
  std::vector<std::string> argv = {testing::program_path()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);

  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setsid();
    ioctl(terminal.slave(), TIOCSCTTY, 0);
    dup2(terminal.slave(), STDIN_FILENO);
    dup2(terminal.slave(), STDOUT_FILENO);
    dup2(err_pipe[1], STDERR_FILENO);
    setenv("LC_ALL", "C.UTF-8", 1);
    execv(args[0], args.data());
    _exit(127);
  }
  close(err_pipe[1]);
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    run->screen += terminal.read_output(std::chrono::milliseconds(20));
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      FAIL() << "the program did not end; the terminal shows "
             << ::testing::PrintToString(run->screen);
    }
  }
  run->screen += terminal.read_output(std::chrono::milliseconds(50));
  char buffer[4096];
  ssize_t n = 0;
  while ((n = read(err_pipe[0], buffer, sizeof buffer)) > 0) {
    run->err.append(buffer, static_cast<std::size_t>(n));
  }
  close(err_pipe[0]);
  ASSERT_TRUE(WIFEXITED(status));
  run->exit_code = WEXITSTATUS(status);
  ASSERT_EQ(tcgetattr(terminal.slave(), &run->after), 0);
}

std::string with_crlf(std::string_view text) {
  std::string out;
  for (char ch : text) {
    if (ch == '\n') out += '\r';
    out += ch;
  }
  return out;
}

// The same on a terminal: the text in the locale's character set and nothing else (no
// screen, no escape sequence, no mode changed); a wrong argument draws nothing at all.
TEST(CommandLineProcess, OnATerminal) {
  struct Case {
    std::vector<std::string> arguments;
    std::string screen;
    std::string err;
    int exit_code;
  };
  const Case cases[] = {
      {{"--help"}, with_crlf(utf8(usage_text())), "", 0},
      {{"--version"}, "bpconsult 1.0.0\r\n", "", 0},
      {{"--x"},
       "",
       "bpconsult: この引数は使えません: --x\n使い方は bpconsult --help で表示されます。\n",
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    TerminalRun run;
    ASSERT_NO_FATAL_FAILURE(run_on_terminal(c.arguments, &run));
    if (::testing::Test::IsSkipped()) return;
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(run.screen, c.screen);
    EXPECT_EQ(run.err, c.err);
    testing::expect_same_modes(run.before, run.after);
  }
}

}  // namespace
}  // namespace bpconsult
