// SPDX-License-Identifier: MIT
// The program stopped and continued as a shell does it with a job: started by a session
// leader on a pseudo-terminal, in a process group of its own in the foreground, stopped
// (SIGTSTP as kill -TSTP sends it, or SIGSTOP) while it waits at the return prompt, the
// terminal used meanwhile as a shell uses it, and continued (SIGCONT).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include "console/terminal/program_streams.h"
#include "console/terminal/terminal_mode.h"
#include "console/terminal/terminal_output.h"
#include "support/console_model.h"
#include "support/process.h"
#include "support/pseudo_terminal.h"
#include "support/shift_jis_locale.h"

namespace bpconsult {
namespace {

using namespace std::chrono_literals;
using testing::ConsoleModel;
using testing::file_content;
using testing::PseudoTerminal;

// The job: the shell's part (a session leader with the pty as its controlling terminal,
// waiting for the program) and the program's process id. The shell ends with the program's
// exit code, or 128 + the signal that killed it.
struct Job {
  pid_t shell = -1;
  pid_t program = -1;
};

// With job_control the shell puts the program in a process group of its own in the foreground,
// as a shell does with a job; without it the session leader is the program itself, whose
// group no shell can continue (an orphaned group), so that the kernel discards its stops.
Job start_job(const PseudoTerminal& pty, int out, bool job_control, const char* locale,
              const std::string& locale_path) {
  winsize size{25, 80, 0, 0};
  ::ioctl(pty.slave(), TIOCSWINSZ, &size);
  int report[2];
  if (::pipe(report) != 0) return {};
  const pid_t shell = ::fork();
  if (shell != 0) {
    ::close(report[1]);
    pid_t program = -1;
    if (::read(report[0], &program, sizeof program) != sizeof program) program = -1;
    ::close(report[0]);
    return {shell, program};
  }
  ::setsid();
  ::ioctl(pty.slave(), TIOCSCTTY, 0);
  const pid_t program = job_control ? ::fork() : 0;
  if (program == 0) {
    if (job_control) {
      ::setpgid(0, 0);
      sigset_t ttou;
      sigemptyset(&ttou);
      sigaddset(&ttou, SIGTTOU);
      ::sigprocmask(SIG_BLOCK, &ttou, nullptr);
      ::tcsetpgrp(pty.slave(), ::getpid());
      ::sigprocmask(SIG_UNBLOCK, &ttou, nullptr);
    } else {
      const pid_t self = ::getpid();
      (void)::write(report[1], &self, sizeof self);
    }
    ::dup2(pty.slave(), STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(pty.slave(), STDERR_FILENO);
    ::close_range(3, ~0U, 0);
    ::setenv("LC_ALL", locale, 1);
    if (!locale_path.empty()) ::setenv("LOCPATH", locale_path.c_str(), 1);
    ::execl(testing::program_path().c_str(), "bpconsult", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  (void)::write(report[1], &program, sizeof program);
  int status = 0;
  while (::waitpid(program, &status, 0) < 0 && errno == EINTR) {
  }
  ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

// Ends the job, should it still run when a case is left early (a failed assertion).
struct JobReaper {
  explicit JobReaper(const Job& started) : job(started) {}
  JobReaper(const JobReaper&) = delete;
  JobReaper& operator=(const JobReaper&) = delete;
  ~JobReaper() {
    if (job.shell > 0 && ::waitpid(job.shell, nullptr, WNOHANG) == 0) {
      ::kill(job.program, SIGKILL);
      ::kill(job.shell, SIGKILL);
      ::waitpid(job.shell, nullptr, 0);
    }
  }
  const Job& job;
};

// The shell's exit code, or nothing (and both killed) when the job does not end in time.
std::optional<int> wait_for_job(const Job& job) {
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (::waitpid(job.shell, &status, WNOHANG) == job.shell) {
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(10ms);
  }
  ::kill(job.program, SIGKILL);
  ::kill(job.shell, SIGKILL);
  ::waitpid(job.shell, nullptr, 0);
  return std::nullopt;
}

// The process's state letter from /proc (R, S, T for stopped, ...).
char state_of(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  const std::string line((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t name_end = line.rfind(')');
  return name_end == std::string::npos || name_end + 2 >= line.size() ? '?' : line[name_end + 2];
}

bool wait_for_state(pid_t pid, bool stopped) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < deadline) {
    if ((state_of(pid) == 'T') == stopped) return true;
    std::this_thread::sleep_for(5ms);
  }
  return false;
}

// The terminal's UTF-8 in code page 932 (glibc's iconv), for the model of the target console.
// Every glyph the terminal layer sends comes from code page 932, so every one goes back.
std::string to_cp932(const std::string& utf8) {
  iconv_t descriptor = ::iconv_open("CP932", "UTF-8");
  EXPECT_NE(descriptor, reinterpret_cast<iconv_t>(-1));
  std::string result(utf8.size(), '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size();
  char* out = result.data();
  std::size_t out_left = result.size();
  EXPECT_NE(::iconv(descriptor, &in, &in_left, &out, &out_left), static_cast<std::size_t>(-1))
      << "not code page 932 from byte " << utf8.size() - in_left;
  ::iconv_close(descriptor);
  result.resize(result.size() - out_left);
  return result;
}

// What the terminal shows after the bytes it got (UTF-8, or Shift-JIS as they are).
ConsoleModel screen_of(const std::string& shown, bool shift_jis) {
  ConsoleModel model;
  model.feed(shift_jis ? shown : to_cp932(shown));
  return model;
}

// The program's Shift-JIS stream as the terminal gets it: converted for a UTF-8 terminal, or as
// it is, each SGR whole, for a Shift-JIS one.
std::string converted(const std::string& sjis, bool shift_jis = false) {
  std::FILE* file = std::tmpfile();
  EXPECT_NE(file, nullptr);
  {
    TerminalOutput output(::fileno(file), std::chrono::microseconds::zero(),
                          shift_jis ? TerminalCharset::kShiftJis : TerminalCharset::kUtf8);
    output.write(sjis);
    output.flush();
  }
  std::string bytes = file_content(::fileno(file));
  std::fclose(file);
  return bytes;
}

std::string redirected_output(const std::string& keys) {
  testing::ProcessOptions options;
  options.input = keys;
  return testing::run_process({testing::program_path()}, options).out;
}

// Stopped at the return prompt and continued: while stopped the terminal has the modes it had
// before the program started, and whatever the shell wrote there; once continued it is in raw
// mode again (a key is taken without Return) and shows the screen it showed before the stop.
// With standard output a file the terminal only gets its modes back, and the file nothing
// but the program's stream. A stop that the kernel discards leaves the program as it was. In a
// Shift-JIS locale, where the terminal gets the program's stream as it is, the screen comes
// back all the same.
TEST(StopAndContinue, TerminalAsFoundWhileStoppedAndTheScreenAgainAfter) {
  struct Case {
    const char* name;
    int stop_signal;
    bool output_to_file;
    bool job_control;
    bool shift_jis = false;
  };
  const Case cases[] = {
      {"SIGTSTP", SIGTSTP, false, true},
      {"SIGSTOP (the shell puts its own modes back)", SIGSTOP, false, true},
      {"SIGTSTP, standard output a file", SIGTSTP, true, true},
      {"SIGTSTP in an orphaned group, not stopped", SIGTSTP, false, false},
      {"SIGTSTP in a Shift-JIS locale", SIGTSTP, false, true, true},
      {"SIGSTOP in a Shift-JIS locale", SIGSTOP, false, true, true},
  };
  std::string why;
  const std::string shift_jis_path = testing::shift_jis_locale_path(&why);
  const std::string at_prompt = redirected_output("");
  const std::string at_menu = redirected_output("w");
  ASSERT_FALSE(at_prompt.empty());
  ASSERT_EQ(at_menu.compare(0, at_prompt.size(), at_prompt), 0);
  // What a shell writes on the job's stop and at "fg", over the program's screen.
  const std::string shell_lines =
      "\r\n[1]+  Stopped                 bpconsult\r\n$ fg\r\nbpconsult\r\n";

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.shift_jis && shift_jis_path.empty()) GTEST_SKIP() << why;
    // What the terminal gets up to the prompt, and at the end of the menu after it.
    const std::string shown_at_prompt = converted(at_prompt, c.shift_jis);
    const std::string menu_end = converted(at_menu, c.shift_jis).substr(shown_at_prompt.size());
    ASSERT_GT(menu_end.size(), 40u);
    PseudoTerminal pty;
    if (!pty.open(&why)) GTEST_SKIP() << why;
    std::FILE* file = c.output_to_file ? std::tmpfile() : nullptr;
    termios before{};
    ASSERT_EQ(::tcgetattr(pty.slave(), &before), 0);
    const Job job = start_job(pty, file != nullptr ? ::fileno(file) : pty.slave(), c.job_control,
                              c.shift_jis ? testing::kShiftJisLocale : "C.UTF-8",
                              c.shift_jis ? shift_jis_path : std::string());
    const JobReaper reaper(job);
    ASSERT_GT(job.program, 0);

    std::string shown;
    if (c.output_to_file) {
      // The program waits for a key once its stream up to the prompt is in the file.
      const auto deadline = std::chrono::steady_clock::now() + 20s;
      while (::lseek(::fileno(file), 0, SEEK_END) < static_cast<off_t>(at_prompt.size()) &&
             std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
      }
    } else {
      shown = pty.read_until(shown_at_prompt);
      ASSERT_EQ(shown, shown_at_prompt);
    }
    const ConsoleModel before_stop = screen_of(shown, c.shift_jis);

    ::kill(job.program, c.stop_signal);
    if (c.job_control) {
      ASSERT_TRUE(wait_for_state(job.program, true)) << "the program did not stop";
      if (c.stop_signal == SIGSTOP) {
        // Nothing ran in the program; a shell sets its own modes when a job stops.
        ASSERT_EQ(::tcsetattr(pty.slave(), TCSANOW, &before), 0);
      }
      termios stopped{};
      ASSERT_EQ(::tcgetattr(pty.slave(), &stopped), 0);
      {
        SCOPED_TRACE("the modes while stopped");
        testing::expect_same_modes(before, stopped);
      }
      ASSERT_EQ(::write(pty.slave(), shell_lines.data(), shell_lines.size()),
                static_cast<ssize_t>(shell_lines.size()));
      ::kill(job.program, SIGCONT);
      ASSERT_TRUE(wait_for_state(job.program, false)) << "the program did not go on";
    }
    if (c.output_to_file) {
      shown += pty.read_output(300ms);
    } else {
      // The shell's lines come first; the continue puts raw mode back, then draws the screen
      // again: wait for that screen.
      if (c.job_control) shown += pty.read_until(shell_lines);
      const auto deadline = std::chrono::steady_clock::now() + 10s;
      while (!testing::same_console(before_stop, screen_of(shown, c.shift_jis)) &&
             std::chrono::steady_clock::now() < deadline) {
        shown += pty.read_output(20ms);
      }
    }
    termios continued{};
    ASSERT_EQ(::tcgetattr(pty.slave(), &continued), 0);
    {
      SCOPED_TRACE("the modes once continued");
      testing::expect_same_modes(raw_mode_attributes(before), continued);
    }
    if (c.output_to_file) {
      EXPECT_EQ(shown.find('\x1b'), std::string::npos)
          << "the terminal got a sequence: " << ::testing::PrintToString(shown);
    } else {
      EXPECT_TRUE(testing::same_console(before_stop, screen_of(shown, c.shift_jis)));
    }

    ASSERT_NO_FATAL_FAILURE(pty.type("w"));
    if (c.output_to_file) {
      ASSERT_NO_FATAL_FAILURE(pty.type("z"));
    } else {
      const std::string menu = pty.read_until(menu_end);
      EXPECT_NE(menu.find(menu_end), std::string::npos) << "no menu after the key";
      ASSERT_NO_FATAL_FAILURE(pty.type("z"));
    }
    const std::optional<int> exit_code = wait_for_job(job);
    pty.read_output();
    ASSERT_TRUE(exit_code.has_value()) << "the program did not end";
    EXPECT_EQ(*exit_code, 0);
    termios after{};
    ASSERT_EQ(::tcgetattr(pty.slave(), &after), 0);
    {
      SCOPED_TRACE("the modes after the end");
      testing::expect_same_modes(before, after);
    }
    if (file != nullptr) {
      // The stream to the prompt, then at once the echo of the key taken after the continue.
      const std::string content = file_content(::fileno(file));
      EXPECT_TRUE(content.compare(0, at_prompt.size() + 1, at_prompt + "w") == 0)
          << "after the prompt the file has "
          << ::testing::PrintToString(content.substr(at_prompt.size(), 16));
      std::fclose(file);
    }
  }
}

}  // namespace
}  // namespace bpconsult
