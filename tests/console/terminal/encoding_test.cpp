#include "console/terminal/encoding.h"

#include <gtest/gtest.h>

#include <optional>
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

// Class A characters are told from those every terminal draws two columns wide.
TEST(Encoding, AmbiguousWidth) {
  struct Case {
    const char* name;
    std::string pair;
    bool ambiguous;
  };
  const Case cases[] = {
      {"※", "\x81\xA6", true},
      {"±", "\x81\x7D", true},
      {"β", "\x83\xC0", true},
      {"∥", "\x81\x61", true},
      {"―", "\x81\x5C", true},
      {"①", "\x87\x40", true},
      {"○", "\x81\x9B", true},
      {"§", "\x81\x98", true},
      {"┌", "\x84\x9F", true},
      {"user-defined F040", "\xF0\x40", true},
      {"last user-defined F9FC", "\xF9\xFC", true},
      {"あ", "\x82\xA0", false},
      {"ー", "\x81\x5B", false},
      {"～", "\x81\x60", false},
      {"－", "\x81\x7C", false},
      {"亜", "\x88\x9F", false},
      {"㈱", "\x87\x8A", false},
      {"frame piece 86 A3", "\x86\xA3", false},
      {"frame piece 86 A5", "\x86\xA5", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.ambiguous, is_ambiguous_width(c.pair));
  }
}

// The lookup is a binary search: the generated ranges must ascend without overlapping.
TEST(Encoding, AmbiguousTableAscends) {
  ASSERT_GT(detail::kNarrowOrAmbiguousPairCount, 0u);
  for (std::size_t i = 0; i < detail::kNarrowOrAmbiguousPairCount; ++i) {
    const detail::CodeRange& range = detail::kNarrowOrAmbiguousPairs[i];
    EXPECT_LE(range.first, range.last) << i;
    if (i > 0) {
      EXPECT_LT(detail::kNarrowOrAmbiguousPairs[i - 1].last, range.first) << i;
    }
  }
}

}  // namespace
}  // namespace bpconsult
