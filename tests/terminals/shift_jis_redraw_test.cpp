// SPDX-License-Identifier: MIT
// The screen drawn again after a stop and "fg" in the Shift-JIS locale, on terminals that
// show Shift-JIS: tmux (made a Shift-JIS terminal by tests/helpers/sjis_terminal) and GNU
// screen with its window's encoding SJIS, both drawing every double-byte character two
// columns wide. The program runs under an interactive shell, which stops and continues it as
// a user's does; at the first question, whose frame's right side is drawn with cursor steps
// after a write in the last column, the screen before the stop is the target console's (the
// console model of the program's stream as judge), and the redraw after "fg" is cell for
// cell the same.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "console/locale/cp932_conversion.h"
#include "support/console_model.h"
#include "support/process.h"
#include "support/shift_jis_locale.h"
#include "support/tmux_session.h"
#include "support/tour.h"

namespace bpconsult {
namespace {

using namespace std::chrono_literals;
using testing::TerminalScreen;

enum class Terminal { kTmux, kScreen };

std::string redirected_output(const std::string& keys) {
  testing::ProcessOptions options;
  options.input = keys;
  return testing::run_process({testing::program_path()}, options).out;
}

// What the terminal is to show for the program's stream: the target console's screen (the
// console model's). GNU screen knows no character for the frame's pieces 86 A3 and 86 A5 and
// shows its replacement ？ for them.
TerminalScreen target_screen(const std::string& stream, Terminal terminal) {
  testing::ConsoleModel model;
  model.feed(stream);
  TerminalScreen screen =
      testing::expected_screen(model, [](char32_t c) { return testing::terminal_width(c, true); });
  if (terminal == Terminal::kScreen) {
    for (auto& row : screen.cells) {
      for (testing::TerminalCell& cell : row) {
        if (cell.text == kHorizontalPieceGlyph || cell.text == kVerticalPieceGlyph) {
          cell.text = "\uFF1F";
        }
      }
    }
  }
  return screen;
}

// Polls the pane until it shows the screen; false (with the differences) when it stands
// still elsewhere for two seconds, or after 20 s.
bool settles_on(const testing::TmuxSession& session, const TerminalScreen& expected,
                std::string* differences) {
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  auto still_since = std::chrono::steady_clock::now();
  std::optional<TerminalScreen> previous;
  for (;;) {
    const TerminalScreen shown = session.capture();
    if (testing::same_screen(expected, shown, nullptr)) return true;
    const auto now = std::chrono::steady_clock::now();
    if (!previous || !testing::same_screen(*previous, shown, nullptr)) {
      previous = shown;
      still_since = now;
    } else if (now - still_since > 2s || now > deadline) {
      return testing::same_screen(expected, shown, differences);
    }
    std::this_thread::sleep_for(25ms);
  }
}

class ShiftJisRedraw : public ::testing::TestWithParam<Terminal> {};

TEST_P(ShiftJisRedraw, AfterFgTheScreenAsBeforeTheStop) {
  if (std::string why = testing::TmuxSession::unavailable(); !why.empty()) {
    BPCONSULT_TERMINAL_MISSING(why);
  }
  std::string why;
  const std::string locale_path = testing::shift_jis_locale_path(&why);
  if (locale_path.empty()) BPCONSULT_TERMINAL_MISSING(why);
  const std::string bash = testing::find_in_path("bash");
  if (bash.empty()) BPCONSULT_TERMINAL_MISSING("no bash for the shell that stops the program");
  const bool screen = GetParam() == Terminal::kScreen;
  if (screen && testing::find_in_path("screen").empty()) {
    BPCONSULT_TERMINAL_MISSING("GNU screen is not installed (apt-get install screen)");
  }

  testing::TmuxSession session;
  const std::string dir = session.dir();
  std::ofstream(dir + "/shell.sh")
      << "export LOCPATH='" << locale_path << "' LC_ALL=" << testing::kShiftJisLocale
      << " LANG=" << testing::kShiftJisLocale << " PS1='$ '\n"
      << "exec '" << bash << "' --norc --noprofile -i\n";
  std::string command = "'" + std::string(BPCONSULT_HELPER_DIR) + "/sjis_terminal' sh shell.sh";
  if (screen) {
    ASSERT_EQ(::mkdir((dir + "/sockets").c_str(), 0700), 0);
    std::ofstream(dir + "/screenrc") << "startup_message off\nautodetach off\ndefutf8 on\n"
                                     << "defencoding SJIS\nhardstatus off\naltscreen off\n"
                                     << "msgwait 0\ncjkwidth on\n";
    command = "SCREENDIR='" + dir + "/sockets' screen -U -S bpconsult -c screenrc sh shell.sh";
  }
  if (std::string failed = session.start(command, true); !failed.empty()) {
    BPCONSULT_TERMINAL_MISSING(failed);
  }
  const auto quit_screen = [&] {
    if (screen) {
      testing::run_process({"/usr/bin/env", "SCREENDIR=" + dir + "/sockets", "screen", "-S",
                            "bpconsult", "-X", "quit"},
                           {});
    }
  };
  ASSERT_NE(session.wait_for_text("$").find('$'), std::string::npos) << "no shell prompt";
  // The program as the shell's job, its process id in a file for the stop.
  session.send_text("sh -c 'echo $$ >program.pid; exec \"$0\"' '" + testing::program_path() + "'");
  session.send_key("Enter");
  // The title, the menu after "w", the first question after "a": the program's stream for
  // the keys, with the echo of each key where it was read.
  const std::string title = redirected_output("");
  const std::string menu = redirected_output("w");
  const std::string question = redirected_output("wa");
  const std::string streams[] = {
      title,
      title + "w" + menu.substr(title.size()),
      title + "w" + menu.substr(title.size()) + "a" + question.substr(menu.size()),
  };
  const char* keys[] = {"", "w", "a"};
  std::string differences;
  for (int step = 0; step < 3; ++step) {
    SCOPED_TRACE(::testing::Message() << "after '" << keys[step] << "'");
    if (*keys[step] != 0) session.send_text(keys[step]);
    ASSERT_TRUE(settles_on(session, target_screen(streams[step], GetParam()), &differences))
        << differences;
  }
  const TerminalScreen before = session.capture();

  pid_t program = 0;
  std::ifstream(dir + "/program.pid") >> program;
  ASSERT_GT(program, 0);
  ASSERT_EQ(::kill(program, SIGTSTP), 0);
  ASSERT_NE(session.wait_for_text("[1]+").find("[1]+"), std::string::npos)
      << "the shell did not see the job stop";
  session.send_text("fg");
  session.send_key("Enter");
  EXPECT_TRUE(settles_on(session, before, &differences)) << differences;
  quit_screen();
}

std::string terminal_name(const ::testing::TestParamInfo<Terminal>& param) {
  return param.param == Terminal::kTmux ? "Tmux" : "GnuScreen";
}

INSTANTIATE_TEST_SUITE_P(Terminals, ShiftJisRedraw,
                         ::testing::Values(Terminal::kTmux, Terminal::kScreen), terminal_name);

}  // namespace
}  // namespace bpconsult
