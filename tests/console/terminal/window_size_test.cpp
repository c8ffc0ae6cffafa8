// The window check on a pseudo-terminal: which key is dropped and what stays queued, and when
// the check shows its message at all.
#include "console/terminal/window_size.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "console/terminal/key_decoder.h"
#include "console/terminal/terminal_mode.h"
#include "console/words/console_words.h"
#include "support/pseudo_terminal.h"
#include "support/recording_output.h"
#include "support/sjis.h"

namespace bpconsult {
namespace {

using testing::PseudoTerminal;
using testing::RecordingOutput;

class WindowSizeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!pty_.open_raw(&why)) GTEST_SKIP() << why;
  }

  void resize(int rows, int columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ASSERT_EQ(ioctl(pty_.master(), TIOCSWINSZ, &size), 0);
  }

  // What the keyboard side still holds for the program.
  std::string queued() {
    std::string bytes;
    pollfd request{pty_.slave(), POLLIN, 0};
    while (poll(&request, 1, 100) > 0) {
      char byte;
      if (read(pty_.slave(), &byte, 1) != 1) break;
      bytes.push_back(byte);
    }
    return bytes;
  }

  PseudoTerminal pty_;
};

// Exactly one key is taken, whatever its length; the key typed after it stays queued.
TEST_F(WindowSizeTest, DiscardKeyTakesOneWholeKey) {
  Utf8Keys utf8;
  ShiftJisKeys shift_jis;
  struct Case {
    const char* name;
    std::string typed;
    const KeyDecoder* decoder;
  };
  const Case cases[] = {
      {"letter", "a", &utf8},
      {"Return", "\r", &utf8},
      {"UTF-8 character", "あ", &utf8},
      {"Shift-JIS character", testing::sjis("あ"), &shift_jis},
      {"arrow", "\x1b[A", &utf8},
      {"function key with parameters", "\x1b[15~", &utf8},
      {"function key, other cursor-key mode", "\x1bOP", &utf8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pty_.type(c.typed + "w");
    EXPECT_TRUE(discard_key(pty_.slave(), *c.decoder));
    EXPECT_EQ("w", queued());
  }
}

// ESC with nothing after it is a key of its own once the wait is over; the next key is kept.
TEST_F(WindowSizeTest, DiscardKeyTakesALoneEscapeAfterTheWait) {
  ShiftJisKeys keys;
  pty_.type("\x1b");
  EXPECT_TRUE(discard_key(pty_.slave(), keys));
  pty_.type("w");
  EXPECT_EQ("w", queued());
}

// A window of 80x25 or more, or keys that do not come from a terminal, leave the check silent.
TEST_F(WindowSizeTest, NoMessageWhenTheWindowHoldsTheConsoleOrKeysAreRedirected) {
  ShiftJisKeys keys;
  RecordingOutput output;
  Screen screen(output);
  resize(25, 80);
  await_full_window({.keys_fd = pty_.slave(), .screen_fd = pty_.slave()}, screen, keys);
  resize(60, 132);
  await_full_window({.keys_fd = pty_.slave(), .screen_fd = pty_.slave()}, screen, keys);
  resize(20, 60);
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  await_full_window({.keys_fd = pipe_fds[0], .screen_fd = pty_.slave()}, screen, keys);
  await_full_window({.keys_fd = pty_.slave(), .screen_fd = pipe_fds[1]}, screen, keys);
  close(pipe_fds[0]);
  close(pipe_fds[1]);
  EXPECT_EQ("", output.bytes());
}

// Too narrow or too short: the message on a cleared screen; the dismissing key is dropped, the
// one after it kept.
TEST_F(WindowSizeTest, SmallWindowShowsTheMessageUntilAKey) {
  ShiftJisKeys keys;
  for (auto [rows, columns] : {std::pair{25, 79}, std::pair{24, 80}}) {
    SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
    RecordingOutput output;
    Screen screen(output);
    resize(rows, columns);
    pty_.type("xw");
    await_full_window({.keys_fd = pty_.slave(), .screen_fd = pty_.slave()}, screen, keys);
    EXPECT_EQ("\x1b[2J\x1b[H\x1b[0m" + std::string(text(ConsoleWord::window_too_small)),
              output.bytes());
    EXPECT_EQ("w", queued());
  }
}

// A window that grows ends the wait without a key.
TEST_F(WindowSizeTest, GrowingWindowEndsTheWait) {
  ShiftJisKeys keys;
  RecordingOutput output;
  Screen screen(output);
  resize(20, 60);
  std::thread grower([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    resize(25, 80);
  });
  const auto start = std::chrono::steady_clock::now();
  await_full_window({.keys_fd = pty_.slave(), .screen_fd = pty_.slave()}, screen, keys);
  grower.join();
  // Without a SIGWINCH (this process has no controlling terminal here) the size is looked at
  // again every second.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  EXPECT_NE("", output.bytes());
}

}  // namespace
}  // namespace bpconsult
