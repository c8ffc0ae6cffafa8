// SPDX-License-Identifier: MIT
#include "console/terminal/stream_input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "console/reader/answer_reader.h"
#include "console/terminal/program_exit.h"
#include "support/process.h"
#include "support/recording_output.h"
#include "support/sjis.h"

namespace bpconsult {
namespace {

using testing::RecordingOutput;

// A pipe whose write end gets the bytes from a thread of its own (so that more than the
// pipe holds can be written) and is then closed.
class FedPipe {
 public:
  explicit FedPipe(std::string bytes) {
    int fds[2];
    if (::pipe(fds) != 0) ADD_FAILURE() << "pipe";
    read_fd_ = fds[0];
    writer_ = std::thread([fd = fds[1], bytes = std::move(bytes)] {
      std::size_t done = 0;
      while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      ::close(fd);
    });
  }
  ~FedPipe() {
    ::close(read_fd_);
    writer_.join();
  }
  int fd() const { return read_fd_; }

 private:
  int read_fd_ = -1;
  std::thread writer_;
};

std::vector<std::string> all_lines(StreamInput& input) {
  std::vector<std::string> lines;
  while (std::optional<std::string> line = input.read_line()) lines.push_back(*line);
  return lines;
}

// Lines end at LF; only a CR right before the LF is dropped; a last line without LF is a
// line; then the stream has ended for lines and keys alike.
TEST(StreamInput, Lines) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"up.\r\nsecond\n\nlast", {"up.", "second", "", "last"}},
      {"a\rb\r\r\n\r", {"a\rb\r", "\r"}},
      {std::string("\x1A\x82\xA0\xFF\x00z\n", 7), {std::string("\x1A\x82\xA0\xFF\x00z", 6)}},
      {"", {}},
      {"\n", {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    FedPipe pipe(c.bytes);
    StreamInput input(pipe.fd());
    EXPECT_EQ(all_lines(input), c.lines);
    EXPECT_FALSE(input.read_key().has_value());
  }
}

// A line holds at most 124 bytes of whole characters, as the terminal's line editor takes
// them: what does not fit is dropped up to the LF, however long the line, and the next line
// comes whole.
TEST(StreamInput, LongLineIsCutAsTheEditorCutsIt) {
  const std::string a122(122, 'a');
  const std::string a123(123, 'a');
  const std::string a124(124, 'a');
  std::string far_longer;
  for (int i = 0; i < 200000; ++i) far_longer += static_cast<char>('a' + i % 26);
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {far_longer + "\r\nnext\n", {far_longer.substr(0, 124), "next"}},
      {a124 + "\r\n" + a123 + "\r\n", {a124, a123}},
      // A double-byte character that would pass the bound is dropped; a byte still fits.
      {a123 + "\x82\xA0" + "bc\n", {a123 + "b"}},
      {a122 + "\x82\xA0" + "b", {a122 + "\x82\xA0"}},
      // A CR is dropped only right before the LF.
      {a123 + "\rx\n", {a123 + "\r"}},
      {a123 + "\x82\r\n", {a123 + "\x82"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.substr(std::min<std::size_t>(c.bytes.size(), 120)));
    FedPipe pipe(c.bytes);
    StreamInput input(pipe.fd());
    EXPECT_EQ(all_lines(input), c.lines);
  }
}

// The peak memory of the program reading an answer, with the bytes of standard input.
long peak_kilobytes_reading(const std::string& first, std::size_t zeros) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(fds[0], STDIN_FILENO);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::close(fds[0]);
    ::close(fds[1]);
    ::execl(testing::program_path().c_str(), "bpconsult", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[0]);
  std::string bytes = first;
  const std::string chunk(std::size_t{1} << 16, '\0');
  for (std::size_t written = 0; written < zeros; written += chunk.size()) {
    bytes += chunk;
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fds[1], bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    bytes.clear();
  }
  ::close(fds[1]);
  int status = 0;
  rusage usage{};
  if (::wait4(child, &status, 0, &usage) != child) return -1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return usage.ru_maxrss;
}

// An answer line without end takes the program no more memory than a short one: 64 MiB of
// it (the program's whole input) raise its peak by far less than that.
TEST(StreamInput, LineWithoutEndKeepsTheMemoryBound) {
  const long short_line = peak_kilobytes_reading("wa", 0);
  const long endless_line = peak_kilobytes_reading("wa", std::size_t{64} << 20);
  ASSERT_GT(short_line, 0);
  ASSERT_GT(endless_line, 0);
  EXPECT_LT(endless_line - short_line, 8 * 1024) << short_line << " KiB, then " << endless_line;
}

// Keys are the raw bytes, one at a time, taken from the same stream as the lines.
TEST(StreamInput, KeysAndLinesShareTheStream) {
  FedPipe pipe(std::string("ab\r\ncd\x1A\x00\xFF", 9));
  StreamInput input(pipe.fd());
  EXPECT_EQ(input.read_key(), 'a');
  EXPECT_EQ(input.read_line(), "b");
  std::vector<int> keys;
  while (std::optional<std::uint8_t> key = input.read_key()) keys.push_back(*key);
  EXPECT_EQ(keys, (std::vector<int>{'c', 'd', 0x1A, 0x00, 0xFF}));
}

// The answer reader over a redirected input: no echo, one LF per fetched line, the rest of
// the line kept for read_key.
TEST(StreamInput, UnderTheAnswerReader) {
  FedPipe pipe("low-medium. w\nx");
  StreamInput input(pipe.fd());
  RecordingOutput output;
  Screen screen(output);
  AnswerReader reader(input, screen);
  EXPECT_EQ(reader.read_answer(), Term::compound("-", {Term::word("low"), Term::word("medium")}));
  EXPECT_EQ(reader.read_key(), 'w');
  EXPECT_EQ(reader.read_key(), '\r');
  EXPECT_EQ(reader.read_key(), '\n');
  EXPECT_EQ(reader.read_key(), 'x');
  EXPECT_EQ(output.bytes(), "\n");
}

// At the end of a redirected input the program ends at once with exit code 0, whether an
// answer (even half read) or a key is awaited.
TEST(StreamInput, EndOfInputEndsTheProgram) {
  for (const char* bytes : {"", "up", "up. "}) {
    SCOPED_TRACE(bytes);
    EXPECT_EXIT(std::exit(run_program([bytes] {
                  FedPipe pipe(bytes);
                  StreamInput input(pipe.fd());
                  RecordingOutput output;
                  Screen screen(output);
                  AnswerReader reader(input, screen);
                  reader.read_answer();
                  reader.read_key();
                  return 3;  // not reached
                })),
                ::testing::ExitedWithCode(0), "");
  }
}

// A read error writes its message to standard error and ends with the error exit code:
// reading a directory fails with EISDIR, which has no message of its own.
TEST(StreamInput, ReadErrorEndsTheProgram) {
  EXPECT_EXIT(std::exit(run_program([] {
                int fd = ::open("/", O_RDONLY | O_DIRECTORY);
                StreamInput input(fd);
                (void)input.read_line();
                return 3;  // not reached
              })),
              ::testing::ExitedWithCode(kExitCodeOnError), "^ERR 11 ");
  EXPECT_EXIT(std::exit(run_program([] {
                int fd = ::open("/", O_RDONLY | O_DIRECTORY);
                StreamInput input(fd);
                (void)input.read_key();
                return 3;  // not reached
              })),
              ::testing::ExitedWithCode(kExitCodeOnError), "^ERR 11 ");
}

// The same for the program itself, with its standard input opened on a directory.
TEST(StreamInput, ProgramOnAnUnreadableInput) {
  testing::ProcessOptions options;
  options.stdin_path = "/";
  testing::ProcessResult result =
      testing::run_process({"/usr/bin/env", "LC_ALL=C.UTF-8", testing::program_path()}, options);
  ASSERT_TRUE(result.exited);
  EXPECT_EQ(result.exit_code, kExitCodeOnError);
  EXPECT_EQ(result.err, testing::utf8(os_error_message(EISDIR)) + "\r\n");
}

}  // namespace
}  // namespace bpconsult
