// SPDX-License-Identifier: MIT
#include "console/screen/screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

#include "support/recording_output.h"

namespace bpconsult {
namespace {

using testing::RecordingOutput;

// An attribute holds up to four numbers; a fifth is no attribute at all rather than one
// dropped on the way, and a plain number is one only when asked for by name.
static_assert(std::is_constructible_v<TextAttr, Sgr, Sgr, Sgr, Sgr>);
static_assert(!std::is_constructible_v<TextAttr, Sgr, Sgr, Sgr, Sgr, Sgr>);
static_assert(!std::is_constructible_v<TextAttr, int, int, int, int, int>);
static_assert(!std::is_convertible_v<int, TextAttr>);

// Each operation writes exactly its bytes, in one write.
TEST(Screen, OperationBytes) {
  struct Case {
    const char* name;
    std::function<void(Screen&)> op;
    std::string bytes;
  };
  const Case cases[] = {
      {"clear", [](Screen& s) { s.clear(); }, "\x1b[2J"},
      {"move_to(0,0)", [](Screen& s) { s.move_to(0, 0); }, "\x1b[H"},
      {"move_to(5,0)", [](Screen& s) { s.move_to(5, 0); }, "\x1b[5;0H"},
      {"move_to(25,10)", [](Screen& s) { s.move_to(25, 10); }, "\x1b[25;10H"},
      {"move_to(0,7)", [](Screen& s) { s.move_to(0, 7); }, "\x1b[0;7H"},
      {"move_down(1)", [](Screen& s) { s.move_down(1); }, "\x1b[B"},
      {"move_down(2)", [](Screen& s) { s.move_down(2); }, "\x1b[2B"},
      {"move_left(1)", [](Screen& s) { s.move_left(1); }, "\x1b[D"},
      {"move_left(2)", [](Screen& s) { s.move_left(2); }, "\x1b[2D"},
      {"clear_to_line_end", [](Screen& s) { s.clear_to_line_end(); }, "\x1b[K"},
      {"set_attributes(37)", [](Screen& s) { s.set_attributes(Sgr::white); }, "\x1b[37m"},
      {"set_attributes([4,37])",
       [](Screen& s) {
         s.set_attributes({Sgr::underline, Sgr::white});
       },
       "\x1b[4;37m"},
      {"set_attributes([])", [](Screen& s) { s.set_attributes({}); }, "\x1b[m"},
      {"set_attributes([4,5,32,37])",
       [](Screen& s) {
         s.set_attributes({Sgr::underline, Sgr::blink, Sgr::green, Sgr::white});
       },
       "\x1b[4;5;32;37m"},
      {"put_byte(7)", [](Screen& s) { s.put_byte(7); }, "\x07"},
      {"put_byte(0x81)", [](Screen& s) { s.put_byte(0x81); }, "\x81"},
      {"put_double_byte(0x81A6)", [](Screen& s) { s.put_double_byte(0x81A6); }, "\x81\xA6"},
      {"new_line", [](Screen& s) { s.new_line(); }, "\r\n"},
      {"spaces(0)", [](Screen& s) { s.spaces(0); }, ""},
      {"spaces(4)", [](Screen& s) { s.spaces(4); }, "    "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingOutput out;
    Screen screen(out);
    c.op(screen);
    EXPECT_EQ(out.bytes(), c.bytes);
    EXPECT_LE(out.events().size(), 1u) << "one write per operation";
  }
}

// A text is only a string or a word.
TEST(Screen, TextToBytesRefusesOtherTerms) {
  EXPECT_FALSE(Screen::text_to_bytes(Term::integer(5)).has_value());
  EXPECT_FALSE(Screen::text_to_bytes(Term::compound("f", {Term::word("a")})).has_value());
}

TEST(Screen, TextToBytes) {
  // "※" is one double-byte character: two elements, lead byte first.
  EXPECT_EQ(Screen::text_to_bytes(Term::word("\x81\xA6")), (std::vector<std::uint8_t>{0x81, 0xA6}));
  EXPECT_EQ(Screen::text_to_bytes(Term::string("ab")), (std::vector<std::uint8_t>{'a', 'b'}));
  EXPECT_EQ(Screen::text_to_bytes(Term::word("")), std::vector<std::uint8_t>{});
}

// Page texts keep their CR LF pairs; words are written without quotes.
TEST(Screen, WriteTermKeepsTextBytes) {
  RecordingOutput out;
  Screen screen(out);
  screen.write_term(Term::word("line 1\r\nline 2\r\n"));
  screen.write_term(Term::word("It's"));
  EXPECT_EQ(out.bytes(), "line 1\r\nline 2\r\nIt's");
}

}  // namespace
}  // namespace bpconsult
