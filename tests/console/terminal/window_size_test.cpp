// SPDX-License-Identifier: MIT
// The window check on a pseudo-terminal: which key is dropped and what stays queued, and when
// the check shows its message at all.
#include "console/terminal/window_size.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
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
    EXPECT_EQ("\x1b[2J\x1b[H\x1b[0m" + std::string(sjis_text(ConsoleWord::window_too_small)),
              output.bytes());
    EXPECT_EQ("w", queued());
  }
}

// A screen that tells when the message has been handed on: the program waits from then on.
class SignallingOutput : public RecordingOutput {
 public:
  void flush() override {
    const std::lock_guard<std::mutex> lock(mutex_);
    flushed_ = true;
    changed_.notify_all();
  }
  // Whether a flush came within the time.
  bool wait_for_flush(std::chrono::seconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, limit, [this] { return flushed_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool flushed_ = false;
};

// A window that grows to 80x25 while the message is shown ends the wait without a key, and
// only then: the wait is still on when the window is made larger.
TEST_F(WindowSizeTest, GrowingWindowEndsTheWait) {
  ShiftJisKeys keys;
  SignallingOutput output;
  Screen screen(output);
  resize(20, 60);
  std::atomic<bool> grown{false};
  std::atomic<bool> needed_a_key{false};
  std::promise<void> returned;
  std::thread grower([&, ended = returned.get_future()] {
    if (output.wait_for_flush(std::chrono::seconds(10))) {
      grown = true;
      resize(25, 80);
    }
    // A wait that goes on regardless is ended with a key, so that the test fails, not hangs.
    if (ended.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
      needed_a_key = true;
      pty_.type("x");
    }
  });
  await_full_window({.keys_fd = pty_.slave(), .screen_fd = pty_.slave()}, screen, keys);
  const bool ended_after_growing = grown;
  returned.set_value();
  grower.join();
  EXPECT_TRUE(ended_after_growing) << "the wait ended before the window grew";
  EXPECT_FALSE(needed_a_key) << "the wait went on after the window grew";
  EXPECT_EQ("\x1b[2J\x1b[H\x1b[0m" + std::string(sjis_text(ConsoleWord::window_too_small)),
            output.bytes());
}

}  // namespace
}  // namespace bpconsult
