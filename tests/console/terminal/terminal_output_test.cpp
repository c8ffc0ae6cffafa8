// SPDX-License-Identifier: MIT
#include "console/terminal/terminal_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "console/screen/screen.h"
#include "support/process.h"
#include "support/pseudo_terminal.h"
#include "support/sjis.h"

namespace bpconsult {
namespace {

using testing::sjis;

// The device on its own, apart from the conversion (stream_converter_test.cpp): when it hands
// the bytes on, and what the signal handlers do with them.

// The bytes a TerminalOutput hands to the terminal, and how they are split into writes.
class DeviceOnSocket {
 public:
  // A packet socket: each write() arrives at the other end as one message.
  DeviceOnSocket() {
    EXPECT_EQ(0, ::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds_));
    output_ = std::make_unique<TerminalOutput>(fds_[0], std::chrono::microseconds::zero());
  }
  ~DeviceOnSocket() {
    output_.reset();
    ::close(fds_[0]);
    ::close(fds_[1]);
  }

  TerminalOutput& output() { return *output_; }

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

  // What the terminal received for the writes, all together, once handed on.
  std::string send(const std::vector<std::string>& writes) {
    for (const std::string& bytes : writes) output_->write(bytes);
    output_->flush();
    std::string all;
    for (const std::string& message : messages()) all += message;
    return all;
  }

 private:
  int fds_[2] = {-1, -1};
  std::unique_ptr<TerminalOutput> output_;
};

// The bytes are held until the program waits: a pause or a flush hands on everything held in
// one write; a pause of no steps is no wait; a flush with nothing held writes nothing; a lone
// lead byte or escape byte is kept for its rest across a flush.
TEST(TerminalOutputTest, HoldsTheBytesUntilAWait) {
  DeviceOnSocket device;
  TerminalOutput& output = device.output();
  output.write("\x1b[2J");
  output.write("\x1b[1;1H\x81\xA6\x86\xA3");
  output.pause(0);
  EXPECT_TRUE(device.messages().empty());
  output.pause(1);
  EXPECT_EQ((std::vector<std::string>{"\x1b[H\x1b[2J\x1b[1;1H  \x1b[1;1H\u203B\x1b[1;3H\u4E00"}),
            device.messages());
  output.flush();
  output.write("\x82");
  output.flush();
  output.write("\xA0\x1b");
  output.flush();
  output.write("[?25h");
  output.flush();
  EXPECT_EQ((std::vector<std::string>{"\u3042", "\x1b[?25h"}), device.messages());
}

// The frame routine's question frame (40 pieces wide from column 1) keeps its right side in
// columns 79-80: corner, then down one and back two from past the end.
TEST(TerminalOutputTest, QuestionFrameRightSide) {
  DeviceOnSocket device;
  Screen screen(device.output());
  screen.move_to(1, 1);
  std::string top;
  top += "\x81\xA6";
  for (int i = 0; i < 38; ++i) top += "\x86\xA3";
  top += "\x81\xA6";
  screen.write_text(top);
  screen.move_down(1);
  screen.move_left(2);
  screen.put_double_byte(0x86A5);  // the side piece
  screen.move_down(1);
  screen.move_left(2);
  device.output().flush();
  std::string expected = "\x1b[1;1H  \x1b[1;1H\u203B\x1b[1;3H";
  for (int i = 0; i < 38; ++i) expected += "\u4E00";
  expected += "  \x1b[1;79H\u203B\x1b[1;80H\x1b[B\x1b[2;79H\uFF5C\x1b[B\x1b[3;79H";
  EXPECT_EQ((std::vector<std::string>{expected}), device.messages());
  EXPECT_EQ(3, device.output().converter().row());
  EXPECT_EQ(79, device.output().converter().column());
}

// On a terminal the program hands on everything it holds when it ends, before it puts the
// terminal's attributes back: with input at its end at the first key, the terminal gets the
// title screen and its prompt converted, the cursor to the start of the row below the lowest
// one drawn (the title's prompt stands on row 25, so the screen scrolls), then the reset of the
// attributes.
TEST(TerminalOutputTest, ProgramHandsOnAllAtTheEnd) {
  testing::PseudoTerminal pty;
  std::string why;
  if (!pty.open_raw(&why)) GTEST_SKIP() << why;
  const testing::ProcessResult redirected = testing::run_process({testing::program_path()}, {});
  ASSERT_TRUE(redirected.exited && redirected.exit_code == 0);
  DeviceOnSocket device;
  const std::string expected = device.send({redirected.out}) + "\x1b[25;1H\r\n\x1b[0m";

  const pid_t pid = ::fork();
  if (pid == 0) {
    const int none = ::open("/dev/null", O_RDONLY);
    ::dup2(none, 0);
    ::dup2(pty.slave(), 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    ::execl(testing::program_path().c_str(), "bpconsult", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  const std::string shown = pty.read_until(expected.substr(expected.size() - 20));
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
  EXPECT_EQ(expected, shown + pty.read_output());
}

// A signal handler may come while flush() draws the screen again into the held bytes (after a
// continue that came while write() was changing them). It finds them changing and leaves them
// alone: a stop in the middle of that redraw hands on nothing, a continue after it leaves its
// own redraw to the flush, and the terminal gets whole redraws only.
TEST(TerminalOutputTest, HandlersNeverSeeTheHeldBytesHalfChanged) {
  struct Case {
    const char* name;
    bool continued_after_the_stop;
    int redraws;  // what the flush hands on
  };
  const Case cases[] = {
      {"stopped during the redraw", false, 1},
      {"stopped and continued during the redraw", true, 2},
  };
  const std::string stream = "\x1b[2J\x1b[36m\x1b[1;1H" + sjis("※血圧※") + "\x1b[0m\x1b[3;5Hab" +
                             "\x1b[4;37m\x1b[5;1H" + sjis("高血圧") + "\x1b[7;9H";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeviceOnSocket device;
    TerminalOutput& output = device.output();
    bool continued = false;
    int pieces = 0;
    std::optional<std::vector<std::string>> at_the_stop;
    output.watch_changes([&] {
      if (!continued) {
        continued = true;
        output.on_continue();  // inside write(): the redraw is left to the flush
        return;
      }
      if (++pieces != 6 || at_the_stop) return;
      output.on_stop();
      at_the_stop = device.messages();
      if (c.continued_after_the_stop) output.on_continue();
    });
    output.write(stream);
    EXPECT_TRUE(device.messages().empty());
    output.flush();
    ASSERT_TRUE(at_the_stop.has_value()) << "the redraw came in fewer pieces";
    EXPECT_EQ(std::vector<std::string>{}, *at_the_stop) << "handed on at the stop";
    const std::vector<std::string> whole(static_cast<std::size_t>(c.redraws),
                                         output.converter().screen());
    EXPECT_EQ(whole, device.messages());
  }
}

}  // namespace
}  // namespace bpconsult
