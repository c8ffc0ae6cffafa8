// SPDX-License-Identifier: MIT
// The whole tour in the headless terminal engine of xterm.js (tests/terminals/xterm_driver.mjs
// on node, the program on node-pty's pseudo-terminal), once with its default character widths
// and once with the Unicode 11 addon: at every wait, every cell and its rendition as the
// target console shows it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/tour.h"

namespace bpconsult {
namespace {

using testing::TerminalScreen;

// Drives a headless xterm.js through a node child process and runs both tours in it. Requests and
// replies are lines of text over two pipes: "send" with the bytes in hex, "capture" and "quit" go
// out, and "ready", rows of cells and a cursor line ended by "end" come back. Hex keeps control
// characters such as Return from breaking up a request. start() must return "" before a tour
// begins, and the destructor ends the child.
std::string hex_of(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (char ch : bytes) {
    // Without the cast, a byte above 7F could be negative and index outside kDigits; E3 gives
    // "e3".
    const auto byte = static_cast<unsigned char>(ch);
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0F];
  }
  return hex;
}

std::string bytes_of(std::string_view hex) {
  std::string bytes;
  // Takes two digits at a time, so "e4b88a" becomes the three bytes of 上; a single digit left over
  // is ignored.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  }
  return bytes;
}

// The driver as a child process, spoken to one line at a time.
class XtermDriver : public testing::TerminalUnderTest {
 public:
  // The program runs with the arguments.
  explicit XtermDriver(std::string unicode_version, std::vector<std::string> arguments = {})
      : version_(std::move(unicode_version)), arguments_(std::move(arguments)) {}
  // A copy would share the child and the pipe ends, and both destructors would close and reap
  // them.
  XtermDriver(const XtermDriver&) = delete;
  XtermDriver& operator=(const XtermDriver&) = delete;
  ~XtermDriver() override {
    // Without a child, as when start() gave up before the fork, there is nothing to end.
    if (pid_ <= 0) return;
    send_line("quit");
    ::close(to_);
    ::close(from_);
    // The driver gets about 2 s (100 waits of 20 ms) to quit by itself before it is killed; either
    // way it is reaped.
    for (int i = 0; i < 100; ++i) {
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) return;
      ::usleep(20'000);
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }

  // Why the driver cannot run here, or "".
  std::string start() {
    // The full path is needed because execv() does not search PATH.
    const std::string node = testing::find_in_path("node");
    if (node.empty()) return "node is not on PATH";
    const std::string dir = BPCONSULT_SOURCE_DIR "/tests/terminals";
    if (::access((dir + "/node_modules/node-pty").c_str(), F_OK) != 0) {
      return "the node packages are not installed: npm ci in tests/terminals";
    }
    // The pipes are named from the child's side: it reads requests from in and writes replies to
    // out.
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return "no pipe";
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      // Once duplicated, the originals are closed; a copy of in[1] kept by the child would prevent
      // its own input from ever ending.
      for (int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
      if (::chdir(dir.c_str()) != 0) ::_exit(127);
      std::vector<std::string> words = {"node", "xterm_driver.mjs", version_,
                                        testing::program_path()};
      // All words must be in place before argv takes pointers into them, as growing the vector may
      // move the strings.
      words.insert(words.end(), arguments_.begin(), arguments_.end());
      std::vector<char*> argv;
      for (std::string& word : words) argv.push_back(word.data());
      argv.push_back(nullptr);
      ::execv(node.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    to_ = in[1];
    from_ = out[0];
    // If the child exits early, the pipe ends and the line is empty; any other line than "ready"
    // is passed on as the reason.
    const std::string first = read_line();
    if (first == "ready") return "";
    return first.empty() ? "the xterm.js driver did not start" : first;
  }

  void send_text(std::string_view utf8) override { send_line("send " + hex_of(utf8)); }
  void send_key(std::string_view name) override {
    // Named keys become the bytes a terminal sends for them; any other name is typed as its own
    // characters.
    const std::string bytes = name == "Enter"    ? "\r"
                              : name == "BSpace" ? "\x7f"
                              : name == "C-c"    ? "\x03"
                              : name == "C-d"    ? "\x04"
                                                 : std::string(name);
    send_text(bytes);
  }

  TerminalScreen capture() override {
    send_line("capture");
    TerminalScreen screen;
    for (int row = 1;; ++row) {
      const std::string line = read_line();
      // An empty line, which is also what read_line() gives on a timeout, ends the capture with
      // the cells read so far.
      if (line.empty() || line == "end") break;
      std::istringstream fields(line);
      // This line also uses up a row number, so it has to come after the rows of cells.
      if (line.starts_with("cursor ")) {
        std::string word;
        fields >> word >> screen.cursor_row >> screen.cursor_column;
        screen.cursor_column = std::min(screen.cursor_column, TerminalScreen::kColumns);
        continue;
      }
      // Surplus rows are still read up to "end", or the next capture would begin with them.
      if (row > TerminalScreen::kRows) continue;
      std::string cell;
      for (int column = 1; column <= TerminalScreen::kColumns && fields >> cell; ++column) {
        // A cell is text, width, foreground, background and flags: "41,1,7,0,0" is an A with
        // foreground 7, background 0 and no flags. A "-" stands for empty text.
        std::istringstream parts(cell);
        std::string hex, width, fg, bg, flags;
        std::getline(parts, hex, ',');
        std::getline(parts, width, ',');
        std::getline(parts, fg, ',');
        std::getline(parts, bg, ',');
        std::getline(parts, flags, ',');
        testing::TerminalCell& out = screen.at(row, column);
        out.text = hex == "-" ? "" : bytes_of(hex);
        out.attr.foreground = std::stoi(fg);
        out.attr.background = std::stoi(bg);
        out.attr.flags = static_cast<unsigned>(std::stoul(flags));
      }
    }
    return screen;
  }

  int width(char32_t code_point) const override {
    // The CP932 characters are drawn as glibc's wcwidth has them in either version: the
    // ambiguous ones one column wide.
    return testing::terminal_width(code_point, false);
  }
  std::string name() const override { return "xterm.js, Unicode " + version_ + " widths"; }

 private:
  // The newline ends the request, so the line itself must not contain one.
  void send_line(const std::string& line) {
    const std::string bytes = line + "\n";
    (void)!::write(to_, bytes.data(), bytes.size());
  }

  // The next line from the driver; "" when none comes within 10 s.
  std::string read_line() {
    for (;;) {
      // One read may bring several lines or part of one; what follows the first newline waits in
      // pending_ for the next call.
      if (const std::size_t end = pending_.find('\n'); end != std::string::npos) {
        std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        return line;
      }
      pollfd request{from_, POLLIN, 0};
      // The 10 s apply to each wait for more bytes, not to the line as a whole.
      if (::poll(&request, 1, 10'000) <= 0) return "";
      char buffer[65536];
      const ssize_t n = ::read(from_, buffer, sizeof buffer);
      if (n <= 0) return "";
      pending_.append(buffer, static_cast<std::size_t>(n));
    }
  }

  std::string version_;
  std::vector<std::string> arguments_;
  // Stays -1 until start() forks; the destructor relies on that.
  pid_t pid_ = -1;
  int to_ = -1;
  int from_ = -1;
  std::string pending_;
};

class XtermTourTest : public ::testing::TestWithParam<const char*> {};

TEST_P(XtermTourTest, EveryScreenCellForCell) {
  XtermDriver terminal(GetParam());
  // The macro returns from the test body, so no tour starts without a running driver.
  if (std::string why = terminal.start(); !why.empty()) BPCONSULT_TERMINAL_MISSING(why);
  testing::expect_whole_tour(terminal);
}

// With --explain: two consultations to the screen of the frame search, and on to the end.
TEST_P(XtermTourTest, ExplainedConsultationsCellForCell) {
  XtermDriver terminal(GetParam(), testing::kExplainArguments);
  if (std::string why = terminal.start(); !why.empty()) BPCONSULT_TERMINAL_MISSING(why);
  // The arguments go to the driver and to the reference run alike; with different ones the screens
  // would not agree.
  testing::expect_tour(terminal, testing::explained_tour(), testing::kExplainArguments);
}

// GoogleTest accepts only letters, digits and underscores here; "11" gives "Unicode11".
std::string version_name(const ::testing::TestParamInfo<const char*>& param) {
  return std::string("Unicode") + param.param;
}

INSTANTIATE_TEST_SUITE_P(Widths, XtermTourTest, ::testing::Values("6", "11"), version_name);

}  // namespace
}  // namespace bpconsult
