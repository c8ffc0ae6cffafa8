// SPDX-License-Identifier: MIT
#include "console/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace bpconsult {
namespace {

// Characters typed in UTF-8 and their code page 932 bytes; nothing for a character the code
// page lacks, and for bytes that are no character.
TEST(Utf8Keys, ConvertsToCodePage932) {
  struct Case {
    const char* name;
    std::string utf8;
    std::optional<std::string> shift_jis;
  };
  const Case cases[] = {
      {"ASCII", "a", "a"},
      {"backslash stays a backslash", "\\", "\x5c"},
      {"hiragana a", "\xe3\x81\x82", "\x82\xa0"},
      {"kanji", "\xe8\xa1\x80", "\x8c\x8c"},
      {"full-width tilde", "\xef\xbd\x9e", "\x81\x60"},
      {"wave dash", "\xe3\x80\x9c", "\x81\x60"},
      {"full-width minus", "\xef\xbc\x8d", "\x81\x7c"},
      {"parallel", "\xe2\x88\xa5", "\x81\x61"},
      {"circled one (NEC row 13)", "\xe2\x91\xa0", "\x87\x40"},
      {"half-width katakana", "\xef\xbd\xb1", "\xb1"},
      {"e with acute: not in the code page", "\xc3\xa9", std::nullopt},
      {"emoji: not in the code page", "\xf0\x9f\x98\x80", std::nullopt},
      {"cut short", "\xe3\x81", std::nullopt},
      {"overlong form", "\xc0\xaf", std::nullopt},
      {"stray continuation byte", "\x81", std::nullopt},
  };
  Utf8Keys keys;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(keys.to_shift_jis(c.utf8), c.shift_jis);
  }
}

// The length of a character follows from its first byte.
TEST(KeyDecoders, LengthFromTheFirstByte) {
  Utf8Keys utf8;
  ShiftJisKeys shift_jis;
  struct Case {
    unsigned char first;
    int utf8_length;
    int shift_jis_length;
  };
  const Case cases[] = {
      {'a', 1, 1},  {0x80, 1, 1}, {0x81, 1, 2}, {0x9f, 1, 2}, {0xa0, 1, 1},
      {0xb1, 1, 1}, {0xc3, 2, 1}, {0xdf, 2, 1}, {0xe0, 3, 2}, {0xef, 3, 2},
      {0xf0, 4, 2}, {0xfc, 1, 2}, {0xfd, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.first));
    EXPECT_EQ(utf8.length_of(c.first), c.utf8_length);
    EXPECT_EQ(shift_jis.length_of(c.first), c.shift_jis_length);
  }
}

}  // namespace
}  // namespace bpconsult
