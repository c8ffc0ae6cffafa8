// SPDX-License-Identifier: MIT
// The conversion of code page 932 for the user's locale, checked against glibc's iconv.
#include "console/locale/cp932_conversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bpconsult {
namespace {

// Feeds the pieces one convert() call each, then finishes the stream.
std::string convert_pieces(const std::vector<std::string>& pieces) {
  Cp932ToUtf8 converter;
  std::string utf8;
  for (const std::string& piece : pieces) converter.convert(piece, utf8);
  converter.finish(utf8);
  return utf8;
}

// The CP932 text, in pieces as it is written, comes out as the UTF-8 a terminal must show.
TEST(Cp932ToUtf8, Converts) {
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    std::string utf8;
  };
  const Case cases[] = {
      {"ASCII", {"Hello, 1+1=2."}, "Hello, 1+1=2."},
      {"controls and escapes", {"\x1b[2J\r\n\a"}, "\x1b[2J\r\n\a"},
      {"half-width katakana", {"\xB1\xB2\xDF"}, "\uFF71\uFF72\uFF9F"},
      {"double-byte", {"\x88\xA4\x82\xA0"}, "愛あ"},
      {"pair split across writes", {"\x88", "\xA4"}, "愛"},
      {"pairs straddling writes", {"a\x82", "\xA0\x82", "\xA2z"}, "aあいz"},
      {"backslash and tilde stay", {"\x5C\x7E"}, "\\~"},
      {"wave dash and minus", {"\x81\x60\x81\x7C"}, "\uFF5E\uFF0D"},
      {"row 13 symbols, lead byte 87", {"\x87\x40\x87\x54\x87\x8A"}, "①Ⅰ㈱"},
      {"frame pieces", {"\x86\xA3\x86\xA5"}, "\u4E00\uFF5C"},
      {"frame piece split", {"\x86", "\xA3"}, "\u4E00"},
      {"single bytes without mapping",
       {"\x80"
        "A\xA0"
        "B\xFD"},
       "?A?B?"},
      {"pair without mapping",
       {"\x85\x40"
        "A"},
       "\u3013A"},
      {"lead byte before a non-trail byte", {"\x81 x"}, "? x"},
      {"lead byte at the end of the stream", {"ab\x88"}, "ab?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.utf8, convert_pieces(c.pieces));
  }
}

// A lead byte at the end of a piece gives nothing until its trail byte arrives.
TEST(Cp932ToUtf8, KeepsLoneLeadByte) {
  Cp932ToUtf8 converter;
  std::string utf8;
  converter.convert("x\x88", utf8);
  EXPECT_EQ("x", utf8);
  EXPECT_TRUE(converter.holds_lead_byte());
  converter.convert("\xA4", utf8);
  EXPECT_EQ("x愛", utf8);
  EXPECT_FALSE(converter.holds_lead_byte());
}

// Output larger than one conversion buffer, with refused bytes among it, comes out whole.
TEST(Cp932ToUtf8, LongTextWithRefusedBytes) {
  std::string sjis;
  std::string expected;
  for (int i = 0; i < 300; ++i) {
    sjis += "\x82\xA0\x80";
    expected += "あ?";
  }
  EXPECT_EQ(expected, convert_pieces({sjis}));
}

}  // namespace
}  // namespace bpconsult
