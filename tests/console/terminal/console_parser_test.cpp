// SPDX-License-Identifier: MIT
// The parser cuts the stream into its pieces and nothing more: each row's bytes give exactly
// these events, written out one to a line.
#include "console/terminal/console_parser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace bpconsult {
namespace {

// The events, each as a letter and its bytes in hex: P print, X execute, C CSI, E ESC.
class Recorder final : public ConsoleEvents {
 public:
  std::string events;

  void print(std::string_view sjis) override { add('P', sjis); }
  void execute(unsigned char control) override {
    const char byte = static_cast<char>(control);
    add('X', std::string_view(&byte, 1));
  }
  void csi_dispatch(std::string_view sequence) override { add('C', sequence); }
  void esc_dispatch(std::string_view sequence) override { add('E', sequence); }

 private:
  void add(char kind, std::string_view bytes) {
    events += kind;
    for (char ch : bytes) {
      char hex[4];
      std::snprintf(hex, sizeof hex, " %02X", static_cast<unsigned char>(ch));
      events += hex;
    }
    events += '\n';
  }
};

TEST(ConsoleParser, CutsTheStreamIntoPieces) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string events;
  };
  const Case cases[] = {
      {"characters of one and two bytes", "a\x82\xA0\xB1", "P 61\nP 82 A0\nP B1\n"},
      {"every trail byte class ends a double-byte character",
       "\x81\x40\x81\x5B\x81\x80\x81\x81\x81\xFC", "P 81 40\nP 81 5B\nP 81 80\nP 81 81\nP 81 FC\n"},
      {"a lead byte before a control is a character alone", "\x82\r", "P 82\nX 0D\n"},
      {"a lead byte before ESC, then the sequence", "\x82\x1b[m", "P 82\nC 1B 5B 6D\n"},
      {"a lead byte before DEL and before FD", "\x82\x7F\x82\xFD", "P 82\nP 82\nP FD\n"},
      {"DEL shows nothing; 80 and FD-FF are characters", "\x7F\x80\xFF", "P 80\nP FF\n"},
      {"C0 controls", std::string("\a\b\0\x1a", 4), "X 07\nX 08\nX 00\nX 1A\n"},
      {"control sequences whole", "\x1b[2J\x1b[4;37m\x1b[?25l",
       "C 1B 5B 32 4A\nC 1B 5B 34 3B 33 37 6D\nC 1B 5B 3F 32 35 6C\n"},
      {"escape sequences with and without intermediates",
       "\x1b(B\x1b"
       "7",
       "E 1B 28 42\nE 1B 37\n"},
      {"ESC before a control is dropped", "\x1b\rx", "X 0D\nP 78\n"},
      {"ESC before ESC: the second begins the sequence", "\x1b\x1b[H", "C 1B 5B 48\n"},
      {"a control sequence cut short by a control", "\x1b[12\nx", "X 0A\nP 78\n"},
      {"a control sequence cut short by a double-byte character", "\x1b[1\x82\xA0", "P 82 A0\n"},
      {"an escape sequence cut short by DEL", "\x1b(\x7Fz", "P 7A\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleParser parser;
    Recorder recorder;
    for (char byte : c.bytes) parser.take(static_cast<unsigned char>(byte), recorder);
    EXPECT_EQ(recorder.events, c.events);
    EXPECT_TRUE(parser.between_pieces());
  }
}

// A piece begun is held, however the stream is cut into writes, until its last byte.
TEST(ConsoleParser, HoldsABegunPiece) {
  for (std::string_view begun : {"\x82", "\x1b", "\x1b(", "\x1b[", "\x1b[12;"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(begun)));
    ConsoleParser parser;
    Recorder recorder;
    for (char byte : begun) parser.take(static_cast<unsigned char>(byte), recorder);
    EXPECT_FALSE(parser.between_pieces());
    EXPECT_EQ(recorder.events, "");
  }
}

}  // namespace
}  // namespace bpconsult
