// SPDX-License-Identifier: MIT
// Standard streams that a parent left non-blocking (O_NONBLOCK on the file description it
// shares with the program): a stream that is not ready yet is waited for, and the run
// delivers every byte as it does on blocking streams.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>

#include "console/terminal/program_streams.h"
#include "support/process.h"
#include "support/pseudo_terminal.h"

namespace bpconsult {
namespace {

using namespace std::chrono_literals;
using testing::describe;

// Two consultations with other answers, two readings and the exit screen: every kind of
// screen, some twenty kilobytes.
constexpr std::string_view kKeys =
    "wa"
    "up.\nunch.\ndown.\nlow.\n\r"
    "wa"
    "down.\nup.\nunch.\nhigh.\n\r"
    "wc\r\r\r"
    "wd\r"
    "wz";

// How long the test keeps a stream not ready: long enough for the program to find it so.
constexpr auto kNotReadyFor = 300ms;

// Sets O_NONBLOCK on the file description behind fd.
void make_nonblocking(int fd) {
  ASSERT_EQ(::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK), 0) << std::strerror(errno);
}

// Writes to the non-blocking fd until it takes no more; returns what was written, so that
// the program's next write finds the pipe or terminal full. A terminal moves what it holds
// on to its reader's side a little later, which makes room again: it is filled until a
// while later it still takes nothing.
std::string fill_up(int fd) {
  std::string written;
  const std::string chunk(1024, '.');
  for (std::size_t before = std::string::npos; written.size() != before;) {
    before = written.size();
    for (std::size_t size : {chunk.size(), std::size_t{1}}) {
      for (;;) {
        const ssize_t n = ::write(fd, chunk.data(), size);
        if (n <= 0) break;
        written.append(chunk, 0, static_cast<std::size_t>(n));
      }
    }
    std::this_thread::sleep_for(50ms);
  }
  return written;
}

// On pipes: an empty non-blocking standard input waits for its bytes, a full non-blocking
// standard output waits for its reader, and the reader gets the whole run byte for byte.
TEST(NonBlockingStreams, PipesDeliverTheWholeRun) {
  testing::ProcessOptions blocking;
  blocking.input = std::string(kKeys);
  const testing::ProcessResult expected = testing::run_process({testing::program_path()}, blocking);
  ASSERT_EQ(expected.exit_code, 0);
  ASSERT_GT(expected.out.size(), 10'000u);

  struct Case {
    const char* name;
    bool nonblocking_input;   // empty at first: the keys come after kNotReadyFor
    bool nonblocking_output;  // full at first: read after kNotReadyFor
  };
  const Case cases[] = {
      {"empty non-blocking standard input", true, false},
      {"full non-blocking standard output", false, true},
      {"both", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int in[2], out[2], err[2];
    ASSERT_EQ(::pipe(in), 0);
    ASSERT_EQ(::pipe(out), 0);
    ASSERT_EQ(::pipe(err), 0);
    if (c.nonblocking_input) {
      ASSERT_NO_FATAL_FAILURE(make_nonblocking(in[0]));
    }
    std::string filler;
    if (c.nonblocking_output) {
      ASSERT_NO_FATAL_FAILURE(make_nonblocking(out[1]));
      filler = fill_up(out[1]);
    }
    const pid_t child = testing::start_program({.in = in[0], .out = out[1], .err = err[1]});
    ASSERT_GT(child, 0);
    for (int fd : {in[0], out[1], err[1]}) ::close(fd);
    if (!c.nonblocking_input) {
      EXPECT_EQ(::write(in[1], kKeys.data(), kKeys.size()), static_cast<ssize_t>(kKeys.size()));
      ::close(in[1]);
    }
    std::this_thread::sleep_for(kNotReadyFor);
    EXPECT_TRUE(testing::is_running(child)) << "it did not wait";
    if (c.nonblocking_input) {
      EXPECT_EQ(::write(in[1], kKeys.data(), kKeys.size()), static_cast<ssize_t>(kKeys.size()));
      ::close(in[1]);
    }
    const std::string shown = testing::read_to_end(out[0]);
    const std::string errors = testing::read_to_end(err[0]);
    const std::optional<int> status = testing::wait_for_end(child);
    ::close(out[0]);
    ::close(err[0]);
    EXPECT_EQ(describe(status), "exit code 0");
    EXPECT_EQ(errors, "");
    EXPECT_EQ(shown.size(), filler.size() + expected.out.size());
    EXPECT_TRUE(shown == filler + expected.out) << "the bytes differ";
  }
}

// On a pseudo-terminal made non-blocking: the program waits for keys, and when it finds the
// terminal full (its reader paused), it waits for the reader, so that the terminal shows
// the same bytes as a blocking one. The window is one row short at first: the program then
// shows its notice and waits for the window to grow, which gives the test the moment to
// fill the terminal before the title is drawn.
TEST(NonBlockingStreams, TerminalShowsTheWholeRun) {
  struct Run {
    std::string notice;  // what the program showed in the small window
    std::string rest;    // after the filler
    std::optional<int> status;
  };
  auto run = [](bool nonblocking) -> Run {
    testing::PseudoTerminal pty;
    std::string why;
    if (!pty.open(&why)) {
      ADD_FAILURE() << why;
      return {};
    }
    if (nonblocking) make_nonblocking(pty.slave());
    const int slave = pty.slave();
    const pid_t child = testing::start_program(
        {.in = slave, .out = slave, .err = slave, .terminal = &pty, .rows = 24});
    if (child <= 0) return {};
    Run result;
    // The notice is written at once; once it has come, the program waits.
    result.notice = pty.read_until("\x1b");
    result.notice += pty.read_output(kNotReadyFor);
    const std::string filler = nonblocking ? fill_up(slave) : "";
    winsize full{25, 80, 0, 0};
    ::ioctl(pty.master(), TIOCSWINSZ, &full);
    std::this_thread::sleep_for(kNotReadyFor);
    EXPECT_TRUE(testing::is_running(child)) << "it did not wait";
    pty.type("wz");
    const std::string rest = testing::read_until_end(pty, child, &result.status);
    EXPECT_EQ(rest.compare(0, filler.size(), filler), 0) << "the filler did not come first";
    result.rest = rest.substr(std::min(filler.size(), rest.size()));
    return result;
  };
  const Run expected = run(false);
  ASSERT_EQ(describe(expected.status), "exit code 0");
  ASSERT_NE(expected.notice, "");
  ASSERT_NE(expected.rest.find("MENU"), std::string::npos);
  const Run nonblocking = run(true);
  EXPECT_EQ(describe(nonblocking.status), "exit code 0");
  EXPECT_EQ(nonblocking.notice, expected.notice);
  EXPECT_TRUE(nonblocking.rest == expected.rest)
      << nonblocking.rest.size() << " bytes after the notice, " << expected.rest.size()
      << " expected";
}

}  // namespace
}  // namespace bpconsult
