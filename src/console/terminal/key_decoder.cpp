// SPDX-License-Identifier: MIT
#include "console/terminal/key_decoder.h"

#include "console/locale/cp932_conversion.h"
#include "console/screen/target_console.h"

namespace bpconsult {

int ShiftJisKeys::length_of(std::uint8_t first) const {
  return is_lead_byte(first) ? 2 : 1;
}

bool ShiftJisKeys::continues(std::uint8_t byte) const {
  // Only a trail byte completes a double-byte character; a control byte after a lead byte
  // is a key of its own, so that it is never echoed raw as half of a character.
  return is_trail_byte(byte);
}

std::optional<std::string> ShiftJisKeys::to_shift_jis(std::string_view character) {
  // 80, A0 and FD-FF are no character of the code page (80 is a C1 control on an 8-bit
  // terminal): refused, never echoed.
  if (character.size() == 1 && is_non_character(static_cast<unsigned char>(character[0]))) {
    return std::nullopt;
  }
  return std::string(character);
}

Utf8Keys::Utf8Keys() : converter_(open_cp932_conversion("CP932", "UTF-8")) {}

Utf8Keys::~Utf8Keys() {
  ::iconv_close(converter_);
}

int Utf8Keys::length_of(std::uint8_t first) const {
  if (first >= 0xC2 && first <= 0xDF) return 2;
  if (first >= 0xE0 && first <= 0xEF) return 3;
  if (first >= 0xF0 && first <= 0xF4) return 4;
  return 1;  // ASCII, or a byte that cannot begin a character (refused when converted)
}

bool Utf8Keys::continues(std::uint8_t byte) const {
  return byte >= 0x80 && byte <= 0xBF;
}

std::optional<std::string> Utf8Keys::to_shift_jis(std::string_view character) {
  ::iconv(converter_, nullptr, nullptr, nullptr, nullptr);  // a fresh state per character
  char in_buffer[8];
  char out_buffer[8];
  if (character.empty() || character.size() > sizeof in_buffer) return std::nullopt;
  character.copy(in_buffer, character.size());
  char* in = in_buffer;
  std::size_t in_left = character.size();
  char* out = out_buffer;
  std::size_t out_left = sizeof out_buffer;
  // EILSEQ (no such character in the code page, or malformed), EINVAL (cut short) and
  // E2BIG (cannot happen for one character) all refuse the character.
  if (::iconv(converter_, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1) ||
      in_left != 0) {
    return std::nullopt;
  }
  std::string result(out_buffer, sizeof out_buffer - out_left);
  if (result.empty()) return std::nullopt;
  return result;
}

}  // namespace bpconsult
