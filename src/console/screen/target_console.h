// SPDX-License-Identifier: MIT
// The console every screen is made for: 25 rows of 80 columns that show Shift-JIS (code page
// 932) text, where a double-byte character takes two columns and any other byte one. The
// reader, the terminal layer and the application all take these facts from here.
#pragma once

#include <string_view>

namespace bpconsult {

inline constexpr int kConsoleRows = 25;
inline constexpr int kConsoleColumns = 80;

// The columns a Shift-JIS text takes: two for a double-byte character, one for any other
// byte, so as many as it has bytes.
constexpr int text_columns(std::string_view text) {
  return static_cast<int>(text.size());
}

// The first byte of a double-byte character.
constexpr bool is_lead_byte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// A byte that completes a double-byte character after a lead byte.
constexpr bool is_trail_byte(unsigned char byte) {
  return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
}

// A byte above ASCII that is no character of the code page and begins none: 80 (a C1
// control on an 8-bit terminal), A0 and FD-FF.
constexpr bool is_non_character(unsigned char byte) {
  return byte == 0x80 || byte == 0xA0 || byte >= 0xFD;
}

}  // namespace bpconsult
