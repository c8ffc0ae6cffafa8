// SPDX-License-Identifier: MIT
// The program stopped and continued as a shell does it with a job: started by a session
// leader on a pseudo-terminal, in a process group of its own in the foreground, stopped
// (SIGTSTP as kill -TSTP sends it, or SIGSTOP) while it waits at the return prompt, the
// terminal used meanwhile as a shell uses it, and continued (SIGCONT).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "console/control_codes.h"
#include "console/terminal/program_streams.h"
#include "console/terminal/shell_job.h"
#include "console/terminal/terminal_mode.h"
#include "console/terminal/terminal_view.h"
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
struct StopCase {
  const char* name;
  int stop_signal;
  bool output_to_file;
  bool job_control;
  bool shift_jis = false;
  friend void PrintTo(const StopCase& stop, std::ostream* out) { *out << stop.name; }
};

class StopAndContinue : public ::testing::TestWithParam<StopCase> {};

TEST_P(StopAndContinue, TerminalAsFoundWhileStoppedAndTheScreenAgainAfter) {
  const StopCase& c = GetParam();
  std::string why;
  const std::string shift_jis_path = c.shift_jis ? testing::shift_jis_locale_path(&why) : "";
  if (c.shift_jis && shift_jis_path.empty()) GTEST_SKIP() << why;
  const std::string at_prompt = redirected_output("");
  const std::string at_menu = redirected_output("w");
  ASSERT_FALSE(at_prompt.empty());
  ASSERT_EQ(at_menu.compare(0, at_prompt.size(), at_prompt), 0);
  // What a shell writes on the job's stop and at "fg", over the program's screen, and what
  // the terminal shows of it: the modes as found turn each LF into CR LF.
  const std::string shell_lines =
      "\r\n[1]+  Stopped                 bpconsult\r\n$ fg\r\nbpconsult\r\n";
  const std::string shell_lines_shown =
      "\r\r\n[1]+  Stopped                 bpconsult\r\r\n$ fg\r\r\nbpconsult\r\r\n";

  // What the terminal gets up to the prompt, and at the end of the menu after it.
  const std::string shown_at_prompt = testing::terminal_bytes(at_prompt, c.shift_jis);
  const std::string menu_end =
      testing::terminal_bytes(at_menu, c.shift_jis).substr(shown_at_prompt.size());
  ASSERT_GT(menu_end.size(), 40u);
  PseudoTerminal pty;
  if (!pty.open(&why)) GTEST_SKIP() << why;
  std::FILE* file = c.output_to_file ? std::tmpfile() : nullptr;
  termios before{};
  ASSERT_EQ(::tcgetattr(pty.slave(), &before), 0);
  const testing::Job job =
      testing::start_job(pty, {.out = file != nullptr ? ::fileno(file) : pty.slave(),
                               .job_control = c.job_control,
                               .locale = c.shift_jis ? testing::kShiftJisLocale : "C.UTF-8",
                               .locale_path = shift_jis_path});
  const testing::JobReaper reaper(job);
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
  const ConsoleModel before_stop = testing::console_of_terminal(shown, c.shift_jis);

  ::kill(job.program, c.stop_signal);
  if (c.job_control) {
    ASSERT_TRUE(testing::wait_for_state(job.program, true)) << "the program did not stop";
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
    if (!c.output_to_file) {
      // While stopped the terminal gets the reset of the attributes from a stop the program
      // handles, then the shell's lines; nothing else.
      const std::string expected =
          (c.stop_signal == SIGTSTP ? std::string(kPlainAttributes) : "") + shell_lines_shown;
      const std::string lines = pty.read_until(expected);
      ASSERT_EQ(lines, expected);
      shown += lines;
    }
    ::kill(job.program, SIGCONT);
    ASSERT_TRUE(testing::wait_for_state(job.program, false)) << "the program did not go on";
  }
  if (c.output_to_file) {
    // Nothing goes to the terminal (checked at the end); the continue puts raw mode back.
    const termios raw = raw_mode_attributes(before);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    termios now{};
    while ((::tcgetattr(pty.slave(), &now) != 0 || now.c_lflag != raw.c_lflag) &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(5ms);
    }
  } else {
    // The continue puts raw mode back, then draws the screen again: wait for that screen.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!testing::same_console(before_stop, testing::console_of_terminal(shown, c.shift_jis)) &&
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
  if (!c.output_to_file) {
    EXPECT_TRUE(
        testing::same_console(before_stop, testing::console_of_terminal(shown, c.shift_jis)));
  }

  ASSERT_NO_FATAL_FAILURE(pty.type("w"));
  if (c.output_to_file) {
    // The echo of the key follows the prompt in the file.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (::lseek(::fileno(file), 0, SEEK_END) <= static_cast<off_t>(at_prompt.size()) &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(10ms);
    }
  } else {
    const std::string menu = pty.read_until(menu_end);
    EXPECT_NE(menu.find(menu_end), std::string::npos) << "no menu after the key";
  }
  ASSERT_NO_FATAL_FAILURE(pty.type("z"));
  const std::optional<int> exit_code = testing::wait_for_job(job);
  const std::string at_end = pty.read_output();
  ASSERT_TRUE(exit_code.has_value()) << "the program did not end";
  EXPECT_EQ(*exit_code, 0);
  termios after{};
  ASSERT_EQ(::tcgetattr(pty.slave(), &after), 0);
  {
    SCOPED_TRACE("the modes after the end");
    testing::expect_same_modes(before, after);
  }
  if (file != nullptr) {
    shown += at_end;
    EXPECT_EQ(shown.find('\x1b'), std::string::npos)
        << "the terminal got a sequence: " << ::testing::PrintToString(shown);
    // The stream to the prompt, then at once the echo of the key taken after the continue.
    const std::string content = file_content(::fileno(file));
    EXPECT_TRUE(content.compare(0, at_prompt.size() + 1, at_prompt + "w") == 0)
        << "after the prompt the file has "
        << ::testing::PrintToString(content.substr(at_prompt.size(), 16));
    std::fclose(file);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Stops, StopAndContinue,
    ::testing::Values(StopCase{"Sigtstp", SIGTSTP, false, true},
                      // The shell puts its own modes back.
                      StopCase{"Sigstop", SIGSTOP, false, true},
                      StopCase{"SigtstpOutputToAFile", SIGTSTP, true, true},
                      // In an orphaned group the kernel discards the stop.
                      StopCase{"SigtstpInAnOrphanedGroup", SIGTSTP, false, false},
                      StopCase{"SigtstpShiftJis", SIGTSTP, false, true, true},
                      StopCase{"SigstopShiftJis", SIGSTOP, false, true, true}),
    [](const ::testing::TestParamInfo<StopCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace bpconsult
