// SPDX-License-Identifier: MIT
// The signal handlers and the restoring of the terminal, in a real process: the helper
// program term_probe sets up as the program does, and the test types at, or signals, it.
#include "console/terminal/signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "console/terminal/program_exit.h"
#include "console/terminal/program_streams.h"
#include "support/pseudo_terminal.h"
#include "support/sjis.h"

namespace bpconsult {
namespace {

using testing::PseudoTerminal;

const std::string kProbe = std::string(BPCONSULT_HELPER_DIR) + "/term_probe";

// In a forked child: no core files from the signals that dump one, then the probe.
[[noreturn]] void exec_probe(const char* mode) {
  rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  execl(kProbe.c_str(), "term_probe", mode, static_cast<char*>(nullptr));
  _exit(127);
}

// Starts the probe with the pty's slave as its controlling terminal and standard streams.
pid_t start_on_terminal(const PseudoTerminal& pty, const char* mode) {
  pid_t child = fork();
  if (child != 0) return child;
  setsid();
  ioctl(pty.slave(), TIOCSCTTY, 0);
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(pty.slave(), fd);
  close(pty.master());
  close(pty.slave());
  exec_probe(mode);
}

std::string describe(int status) {
  if (WIFEXITED(status)) return "exit code " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("killed by ") + strsignal(WTERMSIG(status));
  return "status " + std::to_string(status);
}
std::string exited_with(int code) {
  return "exit code " + std::to_string(code);
}
std::string killed_by(int signal_number) {
  return std::string("killed by ") + strsignal(signal_number);
}

// Each way of ending the probe on a terminal: how it ends, what it wrote after READY, and
// the terminal's modes afterwards, which must equal those before it started.
TEST(Signals, EveryEndRestoresTheTerminal) {
  struct Case {
    std::string name;
    const char* mode;
    std::string typed;   // typed at the terminal, if anything
    bool then_ctrl_c;    // then, once the typed keys are echoed, Ctrl+C typed
    int signal_number;   // then sent to the probe, if not 0
    std::string ending;  // describe() of its wait status
    std::string output;  // everything it wrote after READY
  };
  std::vector<Case> cases = {
      {"Ctrl+C typed", "lines", "", true, 0, exited_with(0), "^C"},
      {"Ctrl+C while a line is typed", "lines", "ab", true, 0, exited_with(0), "ab^C"},
      {"SIGINT sent", "lines", "", false, SIGINT, exited_with(0), "^C"},
      {"SIGTERM", "lines", "", false, SIGTERM, killed_by(SIGTERM), ""},
      {"SIGHUP", "lines", "", false, SIGHUP, killed_by(SIGHUP), ""},
      {"SIGQUIT sent", "lines", "", false, SIGQUIT, killed_by(SIGQUIT), ""},
      {"Ctrl+D on an empty line", "lines", "up.\r\x04", false, 0, exited_with(0), "up.\r[up.]\r\n"},
      {"Ctrl+Z and Ctrl+\\ are plain keys", "lines", "a\x1c\x1a\r\x04", false, 0, exited_with(0),
       "a\r[a\x1a]\r\n"},
      {"abort", "abort", "x\r", false, 0, killed_by(SIGABRT), "x\r[x]\r\n"},
      {"segmentation fault", "segv", "x\r", false, 0, killed_by(SIGSEGV), "x\r[x]\r\n"},
  };
  // The signals that end a process by default and that nothing handled once.
  for (int signal_number : {SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF, SIGTRAP, SIGSYS,
                            SIGPWR, SIGSTKFLT, SIGRTMIN, SIGRTMAX}) {
    cases.push_back({strsignal(signal_number), "lines", "", false, signal_number,
                     killed_by(signal_number), ""});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PseudoTerminal pty;
    std::string why;
    if (!pty.open(&why)) GTEST_SKIP() << why;
    termios before{};
    ASSERT_EQ(tcgetattr(pty.slave(), &before), 0);

    pid_t child = start_on_terminal(pty, c.mode);
    ASSERT_GT(child, 0);
    std::string output = pty.read_until("READY");
    if (output.find("READY") == std::string::npos) {
      testing::wait_for_end(child);
      FAIL() << "the probe did not start: " << output;
    }
    if (!c.typed.empty()) {
      ASSERT_NO_FATAL_FAILURE(pty.type(c.typed));
    }
    if (c.then_ctrl_c) {
      // The interrupt key flushes keys not yet read, so it waits for their echo.
      output += pty.read_until(c.typed);
      ASSERT_NO_FATAL_FAILURE(pty.type("\x03"));
    }
    if (c.signal_number != 0) kill(child, c.signal_number);
    std::optional<int> status = testing::wait_for_end(child);
    ASSERT_TRUE(status.has_value()) << "the probe did not end";
    EXPECT_EQ(describe(*status), c.ending);
    output += pty.read_output();
    EXPECT_EQ(output.substr(output.find("READY") + 5), c.output);

    termios after{};
    ASSERT_EQ(tcgetattr(pty.slave(), &after), 0);
    testing::expect_same_modes(before, after);
  }
}

// Under nohup (SIGHUP ignored when it starts) the probe stays ignoring it: a SIGHUP sent does
// nothing, and a hangup of its terminal ends it as the end of its input, not by the signal.
TEST(Signals, IgnoredHangupStaysIgnored) {
  PseudoTerminal pty;
  std::string why;
  if (!pty.open(&why)) GTEST_SKIP() << why;
  pid_t child = fork();
  if (child == 0) {
    signal(SIGHUP, SIG_IGN);
    setsid();
    ioctl(pty.slave(), TIOCSCTTY, 0);
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(pty.slave(), fd);
    close(pty.master());
    close(pty.slave());
    exec_probe("lines");
  }
  ASSERT_GT(child, 0);
  ASSERT_NE(pty.read_until("READY").find("READY"), std::string::npos);
  kill(child, SIGHUP);
  ASSERT_NO_FATAL_FAILURE(pty.type("still\r"));
  EXPECT_NE(pty.read_until("[still]").find("[still]"), std::string::npos);
  pty.close_master();
  std::optional<int> status = testing::wait_for_end(child);
  ASSERT_TRUE(status.has_value()) << "the probe did not end";
  EXPECT_TRUE(WIFEXITED(*status)) << describe(*status);
}

// Reads fd until it ends or the time is up.
std::string read_all(int fd, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  std::string bytes;
  auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd request{fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&request, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[512];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

// Reads fd until `count` bytes have come.
std::string read_bytes(int fd, std::size_t count) {
  std::string bytes;
  while (bytes.size() < count) {
    pollfd request{fd, POLLIN, 0};
    if (poll(&request, 1, 10000) <= 0) break;
    char buffer[512];
    ssize_t n = read(fd, buffer, std::min(sizeof buffer, count - bytes.size()));
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

// The probe with pipes for its standard streams.
struct PipedProbe {
  pid_t pid = -1;
  int input = -1;   // the probe's standard input, our end
  int output = -1;  // its standard output
  int errors = -1;  // its standard error

  static PipedProbe start() {
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return {};
    pid_t child = fork();
    if (child == 0) {
      dup2(in[0], STDIN_FILENO);
      dup2(out[1], STDOUT_FILENO);
      dup2(err[1], STDERR_FILENO);
      for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
      setenv("LC_ALL", "C.UTF-8", 1);  // the messages in UTF-8, as the tests expect them
      exec_probe("lines");
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    return {child, in[1], out[0], err[0]};
  }
  void close_all() {
    for (int* fd : {&input, &output, &errors}) {
      if (*fd >= 0) close(*fd);
      *fd = -1;
    }
  }
};

// Without a terminal a break still ends the program with exit code 0, but without the
// break mark, which belongs to the terminal.
TEST(Signals, BreakWithoutTerminal) {
  PipedProbe probe = PipedProbe::start();
  ASSERT_GT(probe.pid, 0);
  ASSERT_EQ(read_bytes(probe.output, 5), "READY");
  kill(probe.pid, SIGINT);
  std::optional<int> status = testing::wait_for_end(probe.pid);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(describe(*status), exited_with(0));
  EXPECT_EQ(read_all(probe.output), "");
  probe.close_all();
}

// A write to a closed pipe is an output error with its message and exit code, not a
// death by SIGPIPE.
TEST(Signals, ClosedOutputPipeIsAnOutputError) {
  PipedProbe probe = PipedProbe::start();
  ASSERT_GT(probe.pid, 0);
  ASSERT_EQ(read_bytes(probe.output, 5), "READY");
  close(probe.output);
  probe.output = -1;
  ASSERT_EQ(write(probe.input, "x", 1), 1);
  std::optional<int> status = testing::wait_for_end(probe.pid);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(describe(*status), exited_with(kExitCodeOnError));
  EXPECT_EQ(read_all(probe.errors), testing::utf8(os_error_message(EPIPE)) + "\r\n");
  probe.close_all();
}

}  // namespace
}  // namespace bpconsult
