// SPDX-License-Identifier: MIT
// The converted stream shown by a real terminal (tmux, 80x25, UTF-8), once drawing the
// ambiguous-width characters one column wide and once, through a preloaded wcwidth, two.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/screen_routines.h"
#include "console/screen/screen.h"
#include "console/terminal/terminal_output.h"
#include "support/sjis.h"
#include "support/tmux_session.h"

namespace bpconsult {
namespace {

using testing::TmuxSession;

class TerminalOutputTmuxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string why = TmuxSession::unavailable(); !why.empty()) GTEST_SKIP() << why;
  }

  // The 25 rows tmux shows after the stream that the program's Screen calls send through
  // TerminalOutput is written (trailing blanks dropped), with the ambiguous characters drawn
  // wide when asked, and a mark "#" on row 25 that tmux draws after it. Empty when tmux could
  // not run.
  template <typename Draw>
  std::vector<std::string> show(Draw draw, bool wide_ambiguous) {
    TmuxSession session;
    if (session.dir().empty()) return {};
    const std::string stream = session.dir() + "/stream";
    const int fd = ::open(stream.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_GE(fd, 0);
    {
      TerminalOutput output(fd, std::chrono::microseconds::zero());
      Screen screen(output);
      draw(screen);
    }
    ::close(fd);
    // After the stream a mark on the last row: once tmux shows it, it has drawn the stream.
    if (!session.start("sh -c 'cat stream; printf \"\\033[25;1H#\"; exec sleep 60'", wide_ambiguous)
             .empty()) {
      return {};
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::vector<std::string> rows;
    for (;;) {
      rows.clear();
      std::istringstream captured(session.capture_text());
      for (std::string line; std::getline(captured, line);) rows.push_back(line);
      rows.resize(25);
      if (rows[24] == "#") break;
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "tmux never showed the mark after the stream";
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return rows;
  }
};

std::string repeat(std::string_view text, int n) {
  std::string result;
  for (int i = 0; i < n; ++i) result += text;
  return result;
}

// The question frame (40 pieces from column 1, height 3) with its right side in columns 79
// and 80, and a row of ambiguous characters, in both widths: every piece and character starts
// in the column the target console gives it. A ※ drawn one column wide leaves its second
// cell blank. Drawn wide, every one-column character beyond ASCII takes two columns, among
// them ※ ± β ① ○; the others written here (一 and ｜) are two columns wide in both.
TEST_F(TerminalOutputTmuxTest, QuestionFrameInBothWidths) {
  const auto draw = [](Screen& screen) {
    screen.clear();
    draw_frame(screen, Sgr::cyan, {{1, 1}, {.height = 3, .width = 40}});
    screen.set_attributes(Sgr::reset);
    screen.move_to(5, 1);
    screen.write_text(testing::sjis("※±β①○|"));
  };
  struct Mode {
    const char* name;
    bool wide;
    std::string corner;  // ※ and what a terminal shows of its two cells
    std::string symbols;
  };
  const Mode modes[] = {
      {"ambiguous narrow", false, "※ ", "※ ± β ① ○ |"},
      {"ambiguous wide", true, "※", "※±β①○|"},
  };
  for (const Mode& mode : modes) {
    SCOPED_TRACE(mode.name);
    const std::vector<std::string> rows = show(draw, mode.wide);
    if (rows.empty()) GTEST_SKIP() << "tmux could not start a session";
    const std::string edge = mode.corner + repeat("\u4E00", 38) + mode.corner;
    const std::string trimmed_edge = edge.substr(0, edge.find_last_not_of(' ') + 1);
    std::vector<std::string> expected(25);
    expected[0] = trimmed_edge;
    expected[1] = "\uFF5C" + std::string(76, ' ') + "\uFF5C";
    expected[2] = trimmed_edge;
    expected[4] = mode.symbols;
    expected[24] = "#";
    EXPECT_EQ(expected, rows);
  }
}

}  // namespace
}  // namespace bpconsult
