// SPDX-License-Identifier: MIT
// A redirected standard output holds the screen's bytes until the program would wait, and
// hands them on, in their order, however the program ends.
#include "console/terminal/redirected_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/program_end.h"
#include "console/terminal/program_exit.h"
#include "console/terminal/program_streams.h"
#include "console/terminal/signals.h"
#include "console/terminal/terminal_session.h"
#include "support/process.h"
#include "support/sjis.h"

namespace bpconsult {
namespace {

// What the read end of a non-blocking pipe holds now, without waiting.
std::string readable_now(int fd) {
  std::string bytes;
  char chunk[4096];
  for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) bytes.append(chunk, n);
  return bytes;
}

// Each row writes its pieces: nothing reaches the pipe before the flush, everything in order
// after it; a piece that no longer fits hands on what is held first, and one larger than the
// buffer goes out behind it.
TEST(RedirectedOutput, HoldsUntilTheWait) {
  const std::size_t capacity = RedirectedOutput::kCapacity;
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    std::string before_flush;  // what the pipe shows before flush()
  };
  const std::string most(capacity - 10, 'a');
  const std::string huge(capacity + 1, 'h');
  const Case cases[] = {
      {"nothing", {}, ""},
      {"pieces that fit", {"\x1b[2J", "\x82\xa0", "menu\r\n"}, ""},
      {"the buffer filled exactly", {most, "0123456789"}, ""},
      {"a piece that no longer fits", {most, "0123456789X"}, most},
      {"a piece larger than the buffer", {"held", huge}, "held" + huge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int pipe_fds[2];
    ASSERT_EQ(::pipe2(pipe_fds, O_NONBLOCK), 0);
    ASSERT_EQ(::fcntl(pipe_fds[1], F_SETPIPE_SZ, 4 * capacity), static_cast<int>(4 * capacity));
    std::string all;
    {
      RedirectedOutput output(pipe_fds[1]);
      for (const std::string& piece : c.pieces) {
        output.write(piece);
        all += piece;
      }
      EXPECT_EQ(readable_now(pipe_fds[0]), c.before_flush);
      output.flush();
      EXPECT_EQ(c.before_flush + readable_now(pipe_fds[0]), all);
      output.write("after");
    }
    EXPECT_EQ(readable_now(pipe_fds[0]), "after") << "the destructor hands on what is held";
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
  }
}

// The device on standard error, so that the death test sees the held bytes and the error's
// message in the order they are written.
[[noreturn]] void end_holding(void (*end)()) {
  ::setenv("LC_ALL", "C.UTF-8", 1);
  install_signal_handlers(-1);
  std::exit(run_program([end] {
    TerminalSession session(-1, STDERR_FILENO,
                            false);  // standard error redirected: RedirectedOutput
    session.output().write("held");
    end();
    return 0;
  }));
}

// However the program ends with bytes held, they go out first: before an error's message,
// and from the handler of a signal that ends the program.
TEST(RedirectedOutput, EveryEndHandsOnWhatIsHeld) {
  EXPECT_EXIT(end_holding([] {}), ::testing::ExitedWithCode(0), ::testing::Eq("held"));
  EXPECT_EXIT(end_holding([] { fail_with_os_error(EIO); }),
              ::testing::ExitedWithCode(kExitCodeOnError),
              ::testing::Eq("held" + testing::utf8(os_error_message(EIO)) + "\r\n"));
  EXPECT_EXIT(end_holding([] { ::raise(SIGTERM); }), ::testing::KilledBySignal(SIGTERM),
              ::testing::Eq("held"));
}

// Reads fd until it has given `size` bytes; fewer when nothing comes for 10 s.
std::string read_bytes(int fd, std::size_t size) {
  std::string bytes;
  char chunk[4096];
  while (bytes.size() < size) {
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, 10'000) != 1) break;
    const ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, size - bytes.size()));
    if (n <= 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  return bytes;
}

// The program on pipes, its keys typed one wait at a time as a script that reads each screen
// before it answers does: every screen is there in full while the program waits for the keys
// after it. The screens are those of a run given the keys up to there and its input's end.
TEST(RedirectedOutput, EachScreenIsCompleteAtItsWait) {
  const std::vector<std::string> steps = {"", "w", "a", "up.\n", "high.\n"};
  int in[2], out[2];
  ASSERT_EQ(::pipe(in), 0);
  ASSERT_EQ(::pipe(out), 0);
  const pid_t child = testing::start_program({.in = in[0], .out = out[1], .err = out[1]});
  ASSERT_GT(child, 0);
  ::close(in[0]);
  ::close(out[1]);
  std::string keys;
  std::size_t shown = 0;
  for (const std::string& step : steps) {
    SCOPED_TRACE("after '" + step + "'");
    keys += step;
    ASSERT_EQ(::write(in[1], step.data(), step.size()), static_cast<ssize_t>(step.size()));
    testing::ProcessOptions options;
    options.input = keys;
    const testing::ProcessResult whole = testing::run_process({testing::program_path()}, options);
    ASSERT_EQ(whole.exit_code, 0);
    ASSERT_GT(whole.out.size(), shown);
    EXPECT_EQ(read_bytes(out[0], whole.out.size() - shown), whole.out.substr(shown));
    shown = whole.out.size();
  }
  ::close(in[1]);
  EXPECT_EQ(testing::describe(testing::wait_for_end(child)), "exit code 0");
  ::close(out[0]);
}

}  // namespace
}  // namespace bpconsult
