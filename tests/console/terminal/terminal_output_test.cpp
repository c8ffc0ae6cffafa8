#include "console/terminal/terminal_output.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "console/screen/screen.h"

namespace bpconsult {
namespace {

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
       {"\x1b[3;5H", "ab\x82\xA0\r\n"},
       "\x1b[3;5Hab\u3042\r\n",
       {4, 1}},
      {"ambiguous character: blanks, the character on the first, cursor after both",
       {"\x1b[5;10H", "\x81\xA6x"},
       "\x1b[5;10H  \x1b[5;10H\u203B\x1b[5;12Hx",
       {5, 13}},
      {"frame corner in columns 79-80, then down and back two",
       {"\x1b[1;79H", "\x81\xA6", "\x1b[B", "\x1b[2D", "\x86\xA5"},
       "\x1b[1;79H  \x1b[1;79H\u203B\x1b[1;80H\x1b[B\x1b[2;79H\uFF5C",
       {2, 81}},
      {"wide character in columns 79-80, then back one",
       {"\x1b[3;79H\x82\xA0", "\x1b[D"},
       "\x1b[3;79H\u3042\x1b[3;80H",
       {3, 80}},
      {"character after one in column 80 wraps", {"\x1b[2;80Ha", "b"}, "\x1b[2;80Ha\r\nb", {3, 2}},
      {"double-byte character that would start in column 80 wraps first",
       {"\x1b[4;80H", "\x86\xA3"},
       "\x1b[4;80H\r\n\u4E00",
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
       {"\x1b[2;2H", "\x88", "\xA4"},
       "\x1b[2;2H\u611B",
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
  output_->write("\x1b[1;1H\x81\xA6\x86\xA3\x81\xA6");
  output_->write("\x82");
  output_->write("\xA0");
  output_->write("\x1b");
  output_->write("[?25h");
  EXPECT_EQ((std::vector<std::string>{
                "\x1b[2J\x1b[H",
                "\x1b[1;1H  \x1b[1;1H\u203B\x1b[1;3H\u4E00  \x1b[1;5H\u203B\x1b[1;7H",
                "\u3042",
                "\x1b[?25h",
            }),
            messages());
}

// The frame routine's question frame (40 pieces wide from column 1) keeps its right side in
// columns 79-80: corner, then down one and back two from past the end.
TEST_F(TerminalOutputTest, QuestionFrameRightSide) {
  Screen screen(*output_);
  screen.move_to(1, 1);
  std::string top;
  top += "\x81\xA6";
  for (int i = 0; i < 38; ++i) top += "\x86\xA3";
  top += "\x81\xA6";
  screen.write_text(top);
  screen.move_down(1);
  screen.move_left(2);
  EXPECT_TRUE(screen.put_code(0x86A5));
  screen.move_down(1);
  screen.move_left(2);
  std::string expected_top = "  \x1b[1;1H\u203B\x1b[1;3H";
  for (int i = 0; i < 38; ++i) expected_top += "\u4E00";
  expected_top += "  \x1b[1;79H\u203B\x1b[1;80H";
  EXPECT_EQ((std::vector<std::string>{"\x1b[1;1H", expected_top, "\x1b[B", "\x1b[2;79H", "\uFF5C",
                                      "\x1b[B", "\x1b[3;79H"}),
            messages());
  EXPECT_EQ(3, output_->row());
  EXPECT_EQ(79, output_->column());
}

}  // namespace
}  // namespace bpconsult
