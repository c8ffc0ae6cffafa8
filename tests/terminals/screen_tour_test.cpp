// SPDX-License-Identifier: MIT
// The whole tour in GNU screen, with its cjkwidth off (the ambiguous-width characters one
// column wide) and on (two): at every wait, every cell as the target console shows it.
// Screen's own window is read with its hardcopy command (see hardcopy_of): the positions and
// widths as screen holds them. The renditions are read from screen's attached
// view, drawn in a tmux pane of 80x25 (whose ambiguous width is set to match).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/tour.h"

namespace bpconsult {
namespace {

using testing::TerminalScreen;

bool has_screen() {
  return testing::run_process({"/bin/sh", "-c", "command -v screen"}, {}).exit_code == 0;
}

// What hardcopy writes for the screen: each row with its trailing blanks dropped and a line
// end; a cell as the low byte of its character's code point, FF for the second cell of a
// two-column character. (A byte may be a line end itself: 上 is U+4E0A.)
std::string hardcopy_of(const TerminalScreen& screen) {
  std::string file;
  for (int row = 1; row <= TerminalScreen::kRows; ++row) {
    std::string cells;
    for (int column = 1; column <= TerminalScreen::kColumns; ++column) {
      const std::string& text = screen.at(row, column).text;
      cells += text.empty() ? '\xFF' : static_cast<char>(testing::first_code_point(text) & 0xFF);
    }
    file += cells.substr(0, cells.find_last_not_of(' ') + 1) + "\n";
  }
  return file;
}

class ScreenInTmux : public testing::TerminalUnderTest {
 public:
  // The program runs with the arguments, which are plain words of the test's own.
  explicit ScreenInTmux(bool cjkwidth, std::vector<std::string> arguments = {})
      : cjkwidth_(cjkwidth), arguments_(std::move(arguments)), view_(session_) {}
  ScreenInTmux(const ScreenInTmux&) = delete;
  ScreenInTmux& operator=(const ScreenInTmux&) = delete;
  ~ScreenInTmux() override {
    // Screen outlives a hung-up terminal when it may detach; it is told to quit first.
    if (started_) screen({"-X", "quit"});
  }

  // Why screen cannot run here, or "".
  std::string start() {
    if (std::string why = testing::TmuxSession::unavailable(); !why.empty()) return why;
    if (!has_screen()) return "GNU screen is not installed (apt-get install screen)";
    const std::string dir = session_.dir();
    if (::mkdir((dir + "/sockets").c_str(), 0700) != 0) return "no directory for screen's socket";
    std::ofstream(dir + "/screenrc") << "startup_message off\n"
                                     << "autodetach off\n"
                                     << "defutf8 on\n"
                                     << "hardstatus off\n"
                                     << "altscreen off\n"
                                     << "msgwait 0\n"
                                     << "cjkwidth " << (cjkwidth_ ? "on" : "off") << "\n";
    // The program's last screen stays: the window lives on after it.
    std::ofstream run(dir + "/run.sh");
    run << "'" << testing::program_path() << "'";
    for (const std::string& argument : arguments_) run << " " << argument;
    run << "\nexec sleep 600\n";
    run.close();
    std::ofstream(dir + "/screen.sh")
        << "SCREENDIR='" << dir << "/sockets' exec screen -U -S " << kName << " -c '" << dir
        << "/screenrc' sh '" << dir << "/run.sh'\n";
    if (std::string why = session_.start("sh screen.sh", cjkwidth_); !why.empty()) return why;
    started_ = true;
    return "";
  }

  void send_text(std::string_view utf8) override { session_.send_text(utf8); }
  void send_key(std::string_view name) override { session_.send_key(name); }
  TerminalScreen capture() override { return view_.capture(); }
  int width(char32_t code_point) const override { return view_.width(code_point); }
  std::string name() const override {
    return cjkwidth_ ? "GNU screen, cjkwidth on" : "GNU screen, cjkwidth off";
  }

  // Screen's own window, from its hardcopy, against the expected cells.
  bool also_matches(const TerminalScreen& expected, std::string* differences) override {
    const std::string want = hardcopy_of(expected);
    const std::string file = session_.dir() + "/hardcopy";
    std::remove(file.c_str());
    screen({"-X", "hardcopy", file});
    // The command only reaches the session; the file is there when screen has written it.
    std::string held;
    for (int tries = 0; tries < 200; ++tries) {
      ::usleep(10'000);
      std::ifstream in(file, std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      const bool still = !held.empty() && bytes.str() == held;
      held = bytes.str();
      if (held == want || still) break;
    }
    if (held == want) return true;
    if (differences != nullptr) {
      const std::size_t at =
          std::mismatch(want.begin(), want.end(), held.begin(), held.end()).first - want.begin();
      *differences +=
          "screen's window (hardcopy) differs from row " +
          std::to_string(
              1 + std::count(want.begin(), want.begin() + static_cast<std::ptrdiff_t>(at), '\n')) +
          " on\n";
    }
    return false;
  }

 private:
  static constexpr const char* kName = "bpconsult";

  void screen(std::vector<std::string> arguments) const {
    std::vector<std::string> command = {"/usr/bin/env", "SCREENDIR=" + session_.dir() + "/sockets",
                                        "screen", "-S", kName};
    command.insert(command.end(), arguments.begin(), arguments.end());
    testing::run_process(command, {});
  }

  bool cjkwidth_;
  std::vector<std::string> arguments_;
  bool started_ = false;
  testing::TmuxSession session_;
  testing::TmuxTerminal view_;
};

class ScreenTourTest : public ::testing::TestWithParam<bool> {};

TEST_P(ScreenTourTest, EveryScreenCellForCell) {
  ScreenInTmux terminal(GetParam());
  if (std::string why = terminal.start(); !why.empty()) BPCONSULT_TERMINAL_MISSING(why);
  testing::expect_whole_tour(terminal);
}

// With --explain: two consultations to the screen of the frame search, and on to the end.
TEST_P(ScreenTourTest, ExplainedConsultationsCellForCell) {
  ScreenInTmux terminal(GetParam(), testing::kExplainArguments);
  if (std::string why = terminal.start(); !why.empty()) BPCONSULT_TERMINAL_MISSING(why);
  testing::expect_tour(terminal, testing::explained_tour(), testing::kExplainArguments);
}

std::string cjkwidth_name(const ::testing::TestParamInfo<bool>& param) {
  return param.param ? "CjkwidthOn" : "CjkwidthOff";
}

INSTANTIATE_TEST_SUITE_P(Widths, ScreenTourTest, ::testing::Values(false, true), cjkwidth_name);

}  // namespace
}  // namespace bpconsult
