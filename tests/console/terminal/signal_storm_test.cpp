// SPDX-License-Identifier: MIT
// Storms of stops and continues: the program run as a shell's job through a wrapper shell
// (sh -c 'bpconsult; echo END', so that it is not its group's leader) is sent pairs of
// SIGTSTP and SIGCONT a few milliseconds apart while it types out the menu onto a terminal
// that nobody reads. However the signals interleave with its handlers and its writes, after
// the last continue it runs, its terminal is raw and shows the menu, and it takes keys.
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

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
using testing::PseudoTerminal;

std::string redirected_output(const std::string& keys) {
  testing::ProcessOptions options;
  options.input = keys;
  return testing::run_process({testing::program_path()}, options).out;
}

bool is_raw(int fd, const termios& raw) {
  termios now{};
  return ::tcgetattr(fd, &now) == 0 && now.c_lflag == raw.c_lflag && now.c_iflag == raw.c_iflag &&
         now.c_oflag == raw.c_oflag;
}

struct StormCase {
  const char* name;
  bool shift_jis;
  std::chrono::microseconds longest_gap;  // between two signals, drawn from 0 up to it
  friend void PrintTo(const StormCase& storm, std::ostream* out) { *out << storm.name; }
};

class SignalStorm : public ::testing::TestWithParam<StormCase> {};

TEST_P(SignalStorm, RunsRawAndRedrawnAfterTheLastContinue) {
  const StormCase& c = GetParam();
  std::string why;
  const std::string locale_path = c.shift_jis ? testing::shift_jis_locale_path(&why) : "";
  if (c.shift_jis && locale_path.empty()) GTEST_SKIP() << why;
  const std::string at_prompt = testing::terminal_bytes(redirected_output(""), c.shift_jis);
  const ConsoleModel at_menu = testing::console_of_terminal(
      testing::terminal_bytes(redirected_output("w"), c.shift_jis), c.shift_jis);
  std::minstd_rand random(7);
  std::uniform_int_distribution<long> gap(0, c.longest_gap.count());

  for (int storm = 1; storm <= 3; ++storm) {
    SCOPED_TRACE("storm " + std::to_string(storm));
    PseudoTerminal pty;
    if (!pty.open(&why)) GTEST_SKIP() << why;
    termios before{};
    ASSERT_EQ(::tcgetattr(pty.slave(), &before), 0);
    const termios raw = raw_mode_attributes(before);
    const testing::Job job =
        testing::start_job(pty, {.out = pty.slave(),
                                 .wrapped = true,
                                 .locale = c.shift_jis ? testing::kShiftJisLocale : "C.UTF-8",
                                 .locale_path = locale_path});
    const testing::JobReaper reaper(job);
    ASSERT_GT(job.program, 0);

    std::string shown = pty.read_until(at_prompt);
    ASSERT_EQ(shown, at_prompt);
    auto shows_menu = [&] {
      return testing::same_console(at_menu, testing::console_of_terminal(shown, c.shift_jis));
    };

    // The menu is typed out slowly; the storm comes while it is, and nothing reads the
    // terminal until the last continue.
    ASSERT_NO_FATAL_FAILURE(pty.type("w"));
    for (int pair = 0; pair < 20; ++pair) {
      ::kill(job.program, SIGTSTP);
      std::this_thread::sleep_for(std::chrono::microseconds(gap(random)));
      ::kill(job.program, SIGCONT);
      std::this_thread::sleep_for(std::chrono::microseconds(gap(random)));
    }

    // A lost continue leaves the program stopped for good, the terminal as it was found.
    auto back = [&] {
      return !testing::is_stopped(job.program) && is_raw(pty.slave(), raw) && shows_menu();
    };
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!back() && std::chrono::steady_clock::now() < deadline) {
      shown += pty.read_output(20ms);
    }
    ASSERT_FALSE(testing::is_stopped(job.program)) << "stopped after the last continue";
    termios continued{};
    ASSERT_EQ(::tcgetattr(pty.slave(), &continued), 0);
    {
      SCOPED_TRACE("the modes after the last continue");
      testing::expect_same_modes(raw, continued);
    }
    ASSERT_TRUE(shows_menu());

    ASSERT_NO_FATAL_FAILURE(pty.type("z"));
    const std::string end = pty.read_until("END");
    EXPECT_NE(end.find("END"), std::string::npos) << "the wrapper did not go on";
    const std::optional<int> exit_code = testing::wait_for_job(job);
    ASSERT_TRUE(exit_code.has_value()) << "the program did not end";
    EXPECT_EQ(*exit_code, 0);
    termios after{};
    ASSERT_EQ(::tcgetattr(pty.slave(), &after), 0);
    SCOPED_TRACE("the modes after the end");
    testing::expect_same_modes(before, after);
  }
}

INSTANTIATE_TEST_SUITE_P(Storms, SignalStorm,
                         ::testing::Values(StormCase{"Utf8PairsUpTo3msApart", false, 3000us},
                                           StormCase{"Utf8BackToBack", false, 0us},
                                           StormCase{"Utf8PairsUpTo300usApart", false, 300us},
                                           StormCase{"ShiftJisPairsUpTo3msApart", true, 3000us}),
                         [](const ::testing::TestParamInfo<StormCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace bpconsult
