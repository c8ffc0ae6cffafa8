#include "console/terminal/terminal_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "console/screen/screen.h"
#include "support/console_model.h"
#include "support/process.h"
#include "support/sjis.h"

namespace bpconsult {
namespace {

using testing::kFrameEdge;
using testing::kFrameSide;
using testing::sjis;

const std::string kCorner = sjis("※");  // of ambiguous width

// A TerminalOutput on one end of a packet socket: each write() it makes arrives at the
// other end as one message, so a test sees both the bytes and how they were split.
class TerminalOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, ::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds_));
    output_ = std::make_unique<TerminalOutput>(fds_[0], std::chrono::microseconds::zero());
  }
  void TearDown() override {
    output_.reset();
    ::close(fds_[0]);
    ::close(fds_[1]);
  }

  // The writes the device made since the last call, one string each.
  std::vector<std::string> messages() {
    std::vector<std::string> result;
    char buffer[65536];
    for (;;) {
      ssize_t n = ::recv(fds_[1], buffer, sizeof buffer, MSG_DONTWAIT);
      if (n < 0) break;
      result.emplace_back(buffer, static_cast<std::size_t>(n));
    }
    return result;
  }

  // What the terminal received for the writes, all together.
  std::string send(const std::vector<std::string>& writes) {
    for (const std::string& bytes : writes) output_->write(bytes);
    std::string all;
    for (const std::string& message : messages()) all += message;
    return all;
  }

  int fds_[2] = {-1, -1};
  std::unique_ptr<TerminalOutput> output_;
};

struct Case {
  const char* name;
  std::vector<std::string> writes;  // the program's Shift-JIS stream, write by write
  std::string terminal;             // what the UTF-8 terminal receives
  struct {
    int row, column;
  } cursor;  // the target console's cursor afterwards
};

// Each of the four mends, and the plain path, give exactly these bytes.
TEST_F(TerminalOutputTest, MendsTheStream) {
  const Case cases[] = {
      {"text and CR LF unchanged",
       {"\x1b[3;5H", "ab" + sjis("あ") + "\r\n"},
       "\x1b[3;5Habあ\r\n",
       {4, 1}},
      {"ambiguous character: blanks, the character on the first, cursor after both",
       {"\x1b[5;10H", kCorner + "x"},
       "\x1b[5;10H  \x1b[5;10H※\x1b[5;12Hx",
       {5, 13}},
      {"frame corner in columns 79-80, then down and back two",
       {"\x1b[1;79H", kCorner, "\x1b[B", "\x1b[2D", std::string(kFrameSide)},
       "\x1b[1;79H  \x1b[1;79H※\x1b[1;80H\x1b[B\x1b[2;79H｜",
       {2, 81}},
      {"wide character in columns 79-80, then back one",
       {"\x1b[3;79H" + sjis("あ"), "\x1b[D"},
       "\x1b[3;79Hあ\x1b[3;80H",
       {3, 80}},
      {"character after one in column 80 wraps", {"\x1b[2;80Ha", "b"}, "\x1b[2;80Ha\r\nb", {3, 2}},
      {"double-byte character that would start in column 80 wraps first",
       {"\x1b[4;80H", std::string(kFrameEdge)},
       "\x1b[4;80H\r\n一",
       {5, 3}},
      {"wrap on the last row scrolls", {"\x1b[25;80Hab"}, "\x1b[25;80Ha\r\nb", {25, 2}},
      {"erase to line end past the end erases nothing",
       {"\x1b[1;80Hz\x1b[K"},
       "\x1b[1;80Hz",
       {1, 81}},
      {"backspace past the end goes to column 80",
       {"\x1b[1;80Hz\b"},
       "\x1b[1;80Hz\x1b[1;80H",
       {1, 80}},
      {"clear homes the cursor", {"\x1b[9;9H", "\x1b[2J"}, "\x1b[9;9H\x1b[2J\x1b[H", {1, 1}},
      {"SGR sent whole",
       {"\x1b[4;37m", "\x1b[36m", "\x1b[m", "\x1b[0m", "\x1b[5;32m", "\x1b[0;33m"},
       "\x1b[0;4;37m\x1b[0;36m\x1b[0m\x1b[0m\x1b[0;5;32m\x1b[0;33m",
       {1, 1}},
      {"lead byte and trail byte in separate writes",
       {"\x1b[2;2H", sjis("愛").substr(0, 1), sjis("愛").substr(1)},
       "\x1b[2;2H愛",
       {2, 4}},
      {"ESC alone, then the control word",
       {"\x1b", "[?25l", "\x1b", "[>5h"},
       "\x1b[?25l\x1b[>5h",
       {1, 1}},
      {"line feed keeps the column", {"\x1b[2;5H\n"}, "\x1b[2;5H\n\x1b[3;5H", {3, 5}},
      {"cursor down stops at row 25", {"\x1b[24;5H\x1b[3B"}, "\x1b[24;5H\x1b[25;5H", {25, 5}},
      {"cursor position clamped to the screen, 0 taken as 1",
       {"\x1b[5;0H", "\x1b[30;99H"},
       "\x1b[5;0H\x1b[25;80H",
       {25, 80}},
      {"bell passes, other controls and DEL do not", {"\a\t\x7f\x0c"}, "\a", {1, 1}},
      {"bytes without mapping keep their width", {"\x80\x85\x40\x81 "}, "?\u3013? ", {1, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();  // a fresh device and socket for each case
    SetUp();
    EXPECT_EQ(c.terminal, send(c.writes));
    EXPECT_EQ(c.cursor.row, output_->row());
    EXPECT_EQ(c.cursor.column, output_->column());
  }
}

// Every write of the program that shows something is one write to the terminal; a lone
// lead byte or escape byte waits for the rest and writes nothing.
TEST_F(TerminalOutputTest, OneTerminalWritePerWrite) {
  output_->write("\x1b[2J");
  output_->write("\x1b[1;1H" + kCorner + std::string(kFrameEdge) + kCorner);
  output_->write(sjis("あ").substr(0, 1));
  output_->write(sjis("あ").substr(1));
  output_->write("\x1b");
  output_->write("[?25h");
  EXPECT_EQ((std::vector<std::string>{
                "\x1b[2J\x1b[H",
                "\x1b[1;1H  \x1b[1;1H※\x1b[1;3H一  \x1b[1;5H※\x1b[1;7H",
                "あ",
                "\x1b[?25h",
            }),
            messages());
}

// The frame routine's question frame (40 pieces wide from column 1) keeps its right side in
// columns 79-80: corner, then down one and back two from past the end.
TEST_F(TerminalOutputTest, QuestionFrameRightSide) {
  Screen screen(*output_);
  screen.move_to(1, 1);
  std::string top = kCorner;
  for (int i = 0; i < 38; ++i) top += kFrameEdge;
  top += kCorner;
  screen.write_text(top);
  screen.move_down(1);
  screen.move_left(2);
  EXPECT_TRUE(screen.put_code(0x86A5));  // the side piece
  screen.move_down(1);
  screen.move_left(2);
  std::string expected_top = "  \x1b[1;1H※\x1b[1;3H";
  for (int i = 0; i < 38; ++i) expected_top += "一";
  expected_top += "  \x1b[1;79H※\x1b[1;80H";
  EXPECT_EQ((std::vector<std::string>{"\x1b[1;1H", expected_top, "\x1b[B", "\x1b[2;79H", "｜",
                                      "\x1b[B", "\x1b[3;79H"}),
            messages());
  EXPECT_EQ(3, output_->row());
  EXPECT_EQ(79, output_->column());
}

// The target console's cursor as the device keeps it, after every byte of a whole tour of
// the program (every screen, a consultation with an invalid answer, every reading, the exit
// screen), stands where the console model puts it. The model reads the stream its own way,
// so a reading fault of the device shows here without a terminal.
TEST(TerminalOutputCursor, FollowsTheConsoleModelThroughATour) {
  testing::ProcessOptions options;
  options.input = "wa" + sjis("high.\nup.\nunch.\ndown.\nlow-medium.\n") + "\rwbwc\r\r\rwd\rwe\rwz";
  const testing::ProcessResult run = testing::run_process({testing::program_path()}, options);
  ASSERT_TRUE(run.exited && run.exit_code == 0) << "signal " << run.signal;
  ASSERT_NE(run.out.find(sjis("血圧改善剤投与の推論")), std::string::npos) << "no result screen";

  const int null_fd = ::open("/dev/null", O_WRONLY);
  ASSERT_GE(null_fd, 0);
  TerminalOutput output(null_fd, std::chrono::microseconds::zero());
  testing::ConsoleModel model;
  for (std::size_t at = 0; at < run.out.size(); ++at) {
    const std::string_view byte = std::string_view(run.out).substr(at, 1);
    output.write(byte);
    model.feed(byte);
    if (output.row() != model.row() || output.column() != model.column()) {
      const std::size_t from = at < 40 ? 0 : at - 40;
      ADD_FAILURE() << "after byte " << at << " of " << run.out.size() << " the device has "
                    << output.row() << "," << output.column() << ", the console " << model.row()
                    << "," << model.column() << "; the bytes before it: "
                    << ::testing::PrintToString(run.out.substr(from, at + 1 - from)) << "\n"
                    << model.render_utf8();
      break;
    }
  }
  ::close(null_fd);
}

}  // namespace
}  // namespace bpconsult
