// The converted stream shown by a real terminal (tmux, 80x25, UTF-8), once drawing the
// ambiguous-width characters one column wide and once, through a preloaded wcwidth, two.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/screen_routines.h"
#include "console/screen.h"
#include "console/terminal_output.h"

namespace bpconsult {
namespace {

// A wcwidth that draws the ambiguous characters of the test two columns wide.
constexpr const char* kWideShim = R"(#define _GNU_SOURCE
#include <dlfcn.h>
#include <wchar.h>
int wcwidth(wchar_t c) {
  static int (*real)(wchar_t);
  if (c == 0x203B || c == 0x00B1 || c == 0x03B2 || c == 0x2460 || c == 0x25CB) return 2;
  if (!real) real = (int (*)(wchar_t))dlsym(RTLD_NEXT, "wcwidth");
  return real(c);
}
)";

std::string run_output(const std::string& command) {
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    ::pclose(pipe);
  }
  return output;
}

class TerminalOutputTmuxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "tmux is not installed";
    char pattern[] = "/tmp/bpconsult-tmux-XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    dir_ = pattern;
    socket_ = dir_ + "/tmux";  // a server of the test's own, removed with the directory
  }
  void TearDown() override {
    if (dir_.empty()) return;
    std::system(("tmux -S " + socket_ + " kill-server >/dev/null 2>&1").c_str());
    std::system(("rm -rf " + dir_).c_str());
  }

  // Writes what the program's Screen calls send through TerminalOutput into a file.
  template <typename Draw>
  std::string stream_file(Draw draw) {
    const std::string path = dir_ + "/stream";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_GE(fd, 0);
    {
      TerminalOutput output(fd, std::chrono::microseconds::zero());
      Screen screen(output);
      draw(screen);
    }
    ::close(fd);
    return path;
  }

  // The 25 rows tmux shows after the stream is written (trailing blanks dropped), with the
  // ambiguous characters drawn wide when asked. Empty when tmux could not run.
  std::vector<std::string> show(const std::string& stream, bool wide_ambiguous) {
    std::string preload;
    if (wide_ambiguous) {
      const std::string source = dir_ + "/wide.c";
      std::ofstream(source) << kWideShim;
      const std::string library = dir_ + "/wide.so";
      if (std::system(("cc -shared -fPIC -o " + library + " " + source + " -ldl").c_str()) != 0) {
        return {};
      }
      preload = "LD_PRELOAD=" + library + " ";
    }
    const std::string tmux = "tmux -S " + socket_ + " -f /dev/null ";
    std::system((tmux + "kill-server >/dev/null 2>&1").c_str());
    const std::string start = "env LANG=C.UTF-8 LC_ALL=C.UTF-8 " + preload + tmux +
                              "new-session -d -x 80 -y 25 'cat " + stream + "; touch " + dir_ +
                              "/done; sleep 60'";
    if (std::system(start.c_str()) != 0) return {};
    for (int i = 0; i < 100 && ::access((dir_ + "/done").c_str(), F_OK) != 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::istringstream captured(run_output(tmux + "capture-pane -p"));
    std::vector<std::string> rows;
    for (std::string line; std::getline(captured, line);) rows.push_back(line);
    std::system((tmux + "kill-server >/dev/null 2>&1").c_str());
    rows.resize(25);
    return rows;
  }

  std::string dir_;
  std::string socket_;
};

std::string repeat(std::string_view text, int n) {
  std::string result;
  for (int i = 0; i < n; ++i) result += text;
  return result;
}

// The question frame (40 pieces from column 1, height 3) with its right side in columns 79
// and 80, and a row of ambiguous characters, in both widths: every piece and character starts
// in the column the target console gives it. A ※ drawn one column wide leaves its second
// cell blank.
TEST_F(TerminalOutputTmuxTest, QuestionFrameInBothWidths) {
  const std::string stream = stream_file([](Screen& screen) {
    screen.clear();
    draw_frame(screen, 36, {1, 1}, 3, 40);
    screen.set_attributes(0);
    screen.move_to(5, 1);
    screen.write_text("\x81\xA6\x81\x7D\x83\xC0\x87\x40\x81\x9B|");
  });
  struct Mode {
    const char* name;
    bool wide;
    std::string corner;  // ※ and what a terminal shows of its two cells
    std::string symbols;
  };
  const Mode modes[] = {
      {"ambiguous narrow", false, "\u203B ", "\u203B \u00B1 \u03B2 \u2460 \u25CB |"},
      {"ambiguous wide", true, "\u203B", "\u203B\u00B1\u03B2\u2460\u25CB|"},
  };
  for (const Mode& mode : modes) {
    SCOPED_TRACE(mode.name);
    const std::vector<std::string> rows = show(stream, mode.wide);
    if (rows.empty()) GTEST_SKIP() << "tmux could not start a session";
    const std::string edge = mode.corner + repeat("\u4E00", 38) + mode.corner;
    const std::string trimmed_edge = edge.substr(0, edge.find_last_not_of(' ') + 1);
    std::vector<std::string> expected(25);
    expected[0] = trimmed_edge;
    expected[1] = "\uFF5C" + std::string(76, ' ') + "\uFF5C";
    expected[2] = trimmed_edge;
    expected[4] = mode.symbols;
    EXPECT_EQ(expected, rows);
  }
}

}  // namespace
}  // namespace bpconsult
