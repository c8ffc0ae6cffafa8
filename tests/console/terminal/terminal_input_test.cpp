// SPDX-License-Identifier: MIT
#include "console/terminal/terminal_input.h"

#include <gtest/gtest.h>
#include <termios.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "console/screen/output_device.h"
#include "console/terminal/key_decoder.h"
#include "console/terminal/terminal_mode.h"
#include "support/pseudo_terminal.h"
#include "support/sjis.h"

namespace bpconsult {
namespace {

using testing::PseudoTerminal;
using testing::sjis;

// The byte values of a text, as read_key delivers them.
std::vector<int> codes(std::string_view text) {
  std::vector<int> result;
  for (char c : text) result.push_back(static_cast<std::uint8_t>(c));
  return result;
}

// A pseudo-terminal whose slave side is in the program's raw mode, read by a TerminalInput
// that echoes to the same slave, so the test sees the echo at the master side.
class TerminalInputTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(open_terminal(nullptr)); }

  void open_terminal(KeyDecoder* decoder) {
    std::string why;
    if (!pty_.open_raw(&why)) GTEST_SKIP() << why;
    echo_ = std::make_unique<FdOutput>(pty_.slave(), std::chrono::microseconds::zero());
    input_ = std::make_unique<TerminalInput>(pty_.slave(), *echo_, decoder);
  }

  // The codes of `count` read_key calls, -1 for "nothing".
  std::vector<int> read_keys(std::size_t count) {
    std::vector<int> result;
    for (std::size_t i = 0; i < count; ++i) {
      std::optional<std::uint8_t> key = input_->read_key();
      result.push_back(key ? *key : -1);
    }
    return result;
  }

  // Types `first` followed by each byte that cannot continue a character (every C0 control,
  // DEL and FD-FF), then an escape sequence and "ok": the first byte is refused with a bell,
  // and no control byte reaches the echo raw. Return, LF, Ctrl+C, Ctrl+D and Ctrl+Z end the
  // line or the run, so they are left out (their keys have tests of their own).
  void expect_refused_before_controls(const std::string& first) {
    std::vector<int> bytes;
    for (int b = 0x00; b < 0x40; ++b) bytes.push_back(b);
    for (int b : {0x7F, 0xFD, 0xFE, 0xFF}) bytes.push_back(b);
    for (int b : bytes) {
      if (b == '\r' || b == '\n' || b == 0x03 || b == 0x04 || b == 0x1A) continue;
      SCOPED_TRACE(b);
      ASSERT_NO_FATAL_FAILURE(pty_.type(first + static_cast<char>(b) + "[?25lok\r"));
      std::optional<std::string> line = input_->read_line();
      ASSERT_TRUE(line.has_value());
      EXPECT_EQ(line->find(first), std::string::npos);
      EXPECT_TRUE(line->ends_with("ok"));
      std::string echo = pty_.read_until("ok\r");
      EXPECT_EQ(echo.substr(0, 1), "\a");
      for (char c : echo.substr(1)) {
        auto byte = static_cast<unsigned char>(c);
        EXPECT_TRUE(byte >= 0x20 || byte == '\a' || byte == '\r' || byte == '\b')
            << static_cast<int>(byte);
        EXPECT_EQ(std::string(1, c).find(first), std::string::npos);
      }
    }
  }

  PseudoTerminal pty_;
  std::unique_ptr<FdOutput> echo_;
  std::unique_ptr<TerminalInput> input_;
};

// read_key delivers every byte of a key, one per call, and echoes only characters and CR.
TEST_F(TerminalInputTest, KeysAndTheirEcho) {
  struct Case {
    const char* name;
    std::string typed;
    std::string echo;
  };
  const Case cases[] = {
      {"letter", "a", "a"},
      {"Return echoes CR only", "\r", "\r"},
      {"double-byte character, echoed whole", sjis("あ"), sjis("あ")},
      {"half-width katakana", sjis("ｱ"), sjis("ｱ")},
      {"arrow key, not echoed", "\x1b[A", ""},
      {"function key in the other mode", "\x1bOP", ""},
      {"key with parameters", "\x1b[15~", ""},
      {"Ctrl+Z, no echo", "\x1a", ""},
      {"Delete, no echo", "\x7f", ""},
      {"lone ESC", "\x1b", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(pty_.type(c.typed));
    EXPECT_EQ(read_keys(c.typed.size()), codes(c.typed));
    EXPECT_EQ(pty_.read_output(), c.echo);
  }
}

// Keys typed ahead in one burst all arrive, in order, across read_key and read_line.
TEST_F(TerminalInputTest, TypedAheadKeysArriveInOrder) {
  ASSERT_NO_FATAL_FAILURE(pty_.type("w\x1b[Bup.\rz" + sjis("あ") + "q"));
  EXPECT_EQ(read_keys(4), codes("w\x1b[B"));
  EXPECT_EQ(input_->read_line(), "up.");
  EXPECT_EQ(read_keys(4), codes("z" + sjis("あ") + "q"));
  EXPECT_EQ(pty_.read_output(), "wup.\rz" + sjis("あ") + "q");
}

// A key typed while the program writes a long screen is still delivered afterwards.
TEST_F(TerminalInputTest, KeyTypedWhileOutputIsWrittenIsDelivered) {
  std::string screen;
  std::thread drain([&] { screen = pty_.read_output(std::chrono::milliseconds(500)); });
  ASSERT_NO_FATAL_FAILURE(pty_.type("a"));
  echo_->write(std::string(100000, 'x'));
  ASSERT_NO_FATAL_FAILURE(pty_.type("b"));
  echo_->write(std::string(100000, 'y'));
  EXPECT_EQ(read_keys(2), codes("ab"));
  drain.join();
  EXPECT_EQ(screen.size(), 200002u);
}

// The line editor: what the line holds and exactly what is echoed.
TEST_F(TerminalInputTest, LineEditing) {
  struct Case {
    const char* name;
    std::string typed;
    std::string line;
    std::string echo;
  };
  const Case cases[] = {
      {"plain line", "up.\r", "up.", "up.\r"},
      {"LF ends a line too", "up.\n", "up.", "up.\r"},
      {"empty line", "\r", "", "\r"},
      {"Delete erases a byte",
       "ab\x7f"
       "c\r",
       "ac", "ab\b \bc\r"},
      {"Backspace erases a byte", "ab\x08\r", "a", "ab\b \b\r"},
      {"Backspace erases a double-byte character whole", "a" + sjis("あ") + "\x08\r", "a",
       "a" + sjis("あ") + "\b\b  \b\b\r"},
      {"two double-byte characters, one erased", sjis("愛あ") + "\x7f.\r", sjis("愛."),
       sjis("愛あ") + "\b\b  \b\b.\r"},
      {"half-width katakana takes one column", sjis("ｱ") + "\x7f\r", "", sjis("ｱ") + "\b \b\r"},
      {"Backspace on an empty line does nothing", "\x7f\x7fq\r", "q", "q\r"},
      {"arrow keys are not inserted", "x\x1b[Ay\x1b[D\x1bOB.\r", "xy.", "xy.\r"},
      {"Ctrl+Z is kept without echo", "a\x1a\r", "a\x1a", "a\r"},
      {"erasing Ctrl+Z moves no column", "a\x1a\x7f\r", "a", "a\r"},
      {"Ctrl+D inside a line is ignored",
       "a\x04"
       "b\r",
       "ab", "ab\r"},
      {"other control keys are ignored",
       "a\x01\x09\x1b"
       "b\r",
       "ab", "ab\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(pty_.type(c.typed));
    EXPECT_EQ(input_->read_line(), c.line);
    EXPECT_EQ(pty_.read_output(), c.echo);
  }
}

// A lead byte (Shift-JIS) or a first byte (UTF-8) followed by the bytes that cannot
// continue a character is refused with a bell, and the byte begins the next key.
TEST_F(TerminalInputTest, LeadByteWithoutATrailByteIsRefused) {
  ASSERT_NO_FATAL_FAILURE(expect_refused_before_controls("\x82"));
}

// The bytes that are no character of the code page (80, a C1 control on an 8-bit terminal;
// A0; FD-FF) are refused with a bell in a line and as a key, never echoed.
TEST_F(TerminalInputTest, BytesThatAreNoCharacterAreRefused) {
  for (char byte : {'\x80', '\xA0', '\xFD', '\xFE', '\xFF'}) {
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(byte)));
    ASSERT_NO_FATAL_FAILURE(pty_.type(std::string("a") + byte + "b\r"));
    EXPECT_EQ(input_->read_line(), "ab");
    EXPECT_EQ(pty_.read_until("b\r"), "a\ab\r");
    ASSERT_NO_FATAL_FAILURE(pty_.type(std::string(1, byte) + "k"));
    EXPECT_EQ(read_keys(1), std::vector<int>{'k'});
    EXPECT_EQ(pty_.read_until("k"), "\ak");
  }
}

// 124 bytes fit; a 125th is refused with a bell, and so is a double-byte character that
// would pass the limit.
TEST_F(TerminalInputTest, LineHoldsAtMost124Bytes) {
  const std::string full(124, 'a');
  ASSERT_NO_FATAL_FAILURE(pty_.type(full + "b\r"));
  EXPECT_EQ(input_->read_line(), full);
  EXPECT_EQ(pty_.read_output(), full + "\a\r");

  const std::string almost(123, 'a');
  ASSERT_NO_FATAL_FAILURE(pty_.type(almost + sjis("あ") +
                                    "b"
                                    "\x1a"
                                    "\x7f"
                                    "\r"));
  EXPECT_EQ(input_->read_line(), almost);
  EXPECT_EQ(pty_.read_output(), almost +
                                    "\a"
                                    "b"
                                    "\a"
                                    "\b \b"
                                    "\r");
}

// Ctrl+D on an empty line, and at a key prompt, is the end of input; the keys after it
// are still there for whoever reads next.
TEST_F(TerminalInputTest, CtrlDOnAnEmptyLineEndsInput) {
  ASSERT_NO_FATAL_FAILURE(
      pty_.type("\x04"
                "\x04"
                "k"));
  EXPECT_EQ(input_->read_line(), std::nullopt);
  EXPECT_EQ(input_->read_key(), std::nullopt);
  EXPECT_EQ(input_->read_key(), 'k');
  ASSERT_NO_FATAL_FAILURE(pty_.type("ab\x7f\x7f\x04"));
  EXPECT_EQ(input_->read_line(), std::nullopt);
}

// When the other side of the terminal goes away, input ends, and stays ended.
TEST_F(TerminalInputTest, HangUpEndsInput) {
  ASSERT_NO_FATAL_FAILURE(pty_.type("a"));
  EXPECT_EQ(input_->read_key(), 'a');
  EXPECT_EQ(pty_.read_output(), "a");
  pty_.close_master();
  EXPECT_EQ(input_->read_line(), std::nullopt);
  EXPECT_EQ(input_->read_key(), std::nullopt);
}

// A key read_key left half delivered begins the next line.
TEST_F(TerminalInputTest, RestOfACharacterBeginsTheLine) {
  ASSERT_NO_FATAL_FAILURE(pty_.type(sjis("あ") + "b\r"
                                                 "\x1b[C"
                                                 "c\r"));
  EXPECT_EQ(input_->read_key(), 0x82);
  EXPECT_EQ(input_->read_line(),
            "\xa0"
            "b");
  EXPECT_EQ(input_->read_key(), 0x1b);
  EXPECT_EQ(input_->read_line(), "c");
}

class Utf8TerminalInputTest : public TerminalInputTest {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(open_terminal(&decoder_)); }
  Utf8Keys decoder_;
};

TEST_F(Utf8TerminalInputTest, FirstByteWithoutAContinuationIsRefused) {
  ASSERT_NO_FATAL_FAILURE(expect_refused_before_controls("\xE3"));
}

// On a UTF-8 terminal, characters reach the line, and the echo, as Shift-JIS; one without
// a Shift-JIS form is refused with a bell.
TEST_F(Utf8TerminalInputTest, CharactersBecomeShiftJis) {
  struct Case {
    const char* name;
    std::string typed;
    std::string line;
    std::string echo;
  };
  const Case cases[] = {
      {"ASCII", "up.\r", "up.", "up.\r"},
      {"kanji", "血.\r", sjis("血."), sjis("血.") + "\r"},
      // Code page 932's own mapping: 81 60, which the plain Shift-JIS table gives U+301C.
      {"full-width tilde", "～\r", "\x81\x60", "\x81\x60\r"},
      {"half-width katakana", "ｱ\r", sjis("ｱ"), sjis("ｱ") + "\r"},
      {"erased whole", "aあ\x7f\r", "a", "a" + sjis("あ") + "\b\b  \b\b\r"},
      {"no Shift-JIS form", "a😀b\r", "ab", "a\ab\r"},
      {"malformed, the next key kept",
       "\xe3\x81"
       "b\r",
       "b", "\ab\r"},
      {"stray continuation byte",
       "\x81"
       "c\r",
       "c", "\ac\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(pty_.type(c.typed));
    EXPECT_EQ(input_->read_line(), c.line);
    EXPECT_EQ(pty_.read_output(), c.echo);
  }
  ASSERT_NO_FATAL_FAILURE(pty_.type("血"));
  EXPECT_EQ(read_keys(2), codes(sjis("血")));
  EXPECT_EQ(pty_.read_output(), sjis("血"));
}

}  // namespace
}  // namespace bpconsult
