// SPDX-License-Identifier: MIT
#include "console/terminal/key_grammar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace bpconsult {
namespace {

// The key that a burst of bytes begins: the first byte, then the others one per more() call
// (nothing once they are used up, as when no byte comes within the wait). Also tells how many
// bytes the grammar took, the first included.
struct Scanned {
  ScannedKey key;
  std::size_t taken;
};

Scanned scan(const std::string& burst, const KeyDecoder& decoder) {
  std::size_t at = 1;
  ScannedKey key =
      scan_key(static_cast<std::uint8_t>(burst[0]), decoder, [&]() -> std::optional<std::uint8_t> {
        if (at == burst.size()) return std::nullopt;
        return static_cast<std::uint8_t>(burst[at++]);
      });
  return {key, at};
}

// Where each kind of key ends, what it is, and which byte read past it begins the next key.
TEST(KeyGrammar, WhereAKeyEnds) {
  Utf8Keys utf8;
  ShiftJisKeys shift_jis;
  const std::string long_sequence = "\x1b[" + std::string(40, '1') + "m";
  struct Case {
    const char* name;
    std::string burst;
    const KeyDecoder* decoder;
    KeyKind kind;
    std::string bytes;
    std::optional<std::uint8_t> next;
  };
  const Case cases[] = {
      {"letter", "ab", &utf8, KeyKind::character, "a", std::nullopt},
      {"Return", "\ra", &utf8, KeyKind::control, "\r", std::nullopt},
      {"DEL", "\x7f", &utf8, KeyKind::control, "\x7f", std::nullopt},
      {"ESC alone", "\x1b", &utf8, KeyKind::control, "\x1b", std::nullopt},
      {"Alt with a key", "\x1bx", &utf8, KeyKind::control, "\x1b", 'x'},
      {"arrow", "\x1b[Aw", &utf8, KeyKind::escape_sequence, "\x1b[A", std::nullopt},
      {"parameters", "\x1b[15;2~w", &utf8, KeyKind::escape_sequence, "\x1b[15;2~", std::nullopt},
      {"other cursor-key mode", "\x1bOPw", &utf8, KeyKind::escape_sequence, "\x1bOP", std::nullopt},
      {"ESC O before a control", "\x1bO\r", &utf8, KeyKind::escape_sequence, "\x1bO", '\r'},
      {"sequence cut by a control", "\x1b[1\rw", &utf8, KeyKind::escape_sequence, "\x1b[1", '\r'},
      {"sequence that stops coming", "\x1b[1", &utf8, KeyKind::escape_sequence, "\x1b[1",
       std::nullopt},
      {"sequence cut off at its length", long_sequence, &utf8, KeyKind::escape_sequence,
       long_sequence.substr(0, kMaxEscapeSequence), std::nullopt},
      {"UTF-8 character", "\u3042w", &utf8, KeyKind::character, "\u3042", std::nullopt},
      {"UTF-8 character cut short", "\xe3\x81w", &utf8, KeyKind::refused, "\xe3\x81", 'w'},
      {"UTF-8 character that stops coming", "\xe3", &utf8, KeyKind::refused, "\xe3", std::nullopt},
      {"stray continuation byte", "\x81w", &utf8, KeyKind::character, "\x81", std::nullopt},
      {"Shift-JIS pair", "\x82\xa0w", &shift_jis, KeyKind::character, "\x82\xa0", std::nullopt},
      {"Shift-JIS lead byte alone", "\x82", &shift_jis, KeyKind::refused, "\x82", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Scanned scanned = scan(c.burst, *c.decoder);
    EXPECT_EQ(scanned.key.kind, c.kind);
    EXPECT_EQ(scanned.key.bytes, c.bytes);
    EXPECT_EQ(scanned.key.next, c.next);
    // Nothing is read past the byte that ends the key.
    EXPECT_EQ(scanned.taken, c.bytes.size() + (c.next ? 1 : 0));
  }
}

}  // namespace
}  // namespace bpconsult
