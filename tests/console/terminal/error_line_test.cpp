// SPDX-License-Identifier: MIT
// The message of an input or output error, as the user meets it: on a terminal it starts a
// line of its own, wherever the run left the cursor; a redirected standard error gets the
// message alone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "console/terminal/program_exit.h"
#include "console/terminal/program_streams.h"
#include "support/pseudo_terminal.h"

namespace bpconsult {
namespace {

// Each place the message can go, with the cursor left at the start of a line by the shell or
// after the prompt by the program: on the terminal a CR LF comes first, restoring the
// colours before it; into a pipe the message comes alone. Both are in the locale's character
// set (UTF-8 here).
TEST(ErrorMessage, StartsALineOfItsOwnOnATerminal) {
  enum class Stream { kTerminal, kFullDisk, kDirectory, kPipe };
  struct Case {
    const char* name;
    Stream in, out, err;
    std::string ending;  // the last bytes on standard error (through the terminal's ONLCR)
    bool alone;          // nothing else comes before them
  };
  const Case cases[] = {
      {"the screen refused, keys and message on the terminal", Stream::kTerminal, Stream::kFullDisk,
       Stream::kTerminal, "\r\r\nERR 1008 ディスクが一杯です\r\r\n", true},
      {"unreadable keys at the prompt, screen and message on the terminal", Stream::kDirectory,
       Stream::kTerminal, Stream::kTerminal, "\x1b[0m\r\r\nERR 11 システムエラーです\r\r\n", false},
      {"the screen refused, keys on the terminal, message into a pipe", Stream::kTerminal,
       Stream::kFullDisk, Stream::kPipe, "ERR 1008 ディスクが一杯です\r\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::PseudoTerminal pty;
    std::string why;
    if (!pty.open(&why)) GTEST_SKIP() << why;
    int err_pipe[2];
    ASSERT_EQ(::pipe(err_pipe), 0);
    const int full = ::open("/dev/full", O_WRONLY);
    const int directory = ::open(".", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(full, 0);
    ASSERT_GE(directory, 0);
    auto fd_of = [&](Stream stream) {
      switch (stream) {
        case Stream::kTerminal:
          return pty.slave();
        case Stream::kFullDisk:
          return full;
        case Stream::kDirectory:
          return directory;
        case Stream::kPipe:
          return err_pipe[1];
      }
      return -1;
    };
    const pid_t child = testing::start_program(
        {.in = fd_of(c.in), .out = fd_of(c.out), .err = fd_of(c.err), .terminal = &pty});
    ASSERT_GT(child, 0);
    for (int fd : {full, directory, err_pipe[1]}) ::close(fd);
    std::optional<int> status;
    const std::string shown = testing::read_until_end(pty, child, &status);
    const std::string piped = testing::read_to_end(err_pipe[0]);
    ::close(err_pipe[0]);
    EXPECT_EQ(testing::describe(status), "exit code " + std::to_string(kExitCodeOnError));
    const std::string& errors = c.err == Stream::kPipe ? piped : shown;
    if (c.alone) {
      EXPECT_EQ(errors, c.ending);
    } else {
      const std::size_t tail = std::min(errors.size(), c.ending.size() + 20);
      EXPECT_TRUE(errors.ends_with(c.ending))
          << ::testing::PrintToString(errors.substr(errors.size() - tail));
    }
  }
}

}  // namespace
}  // namespace bpconsult
