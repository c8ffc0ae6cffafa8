// SPDX-License-Identifier: MIT
#include "console/terminal/cp932_table.h"

#include <array>
#include <cerrno>

namespace bpconsult {
namespace {

using detail::kCp932LeadByte;
using detail::kCp932NoCharacter;

std::size_t utf8_length(std::uint32_t code_point) {
  if (code_point < 0x80) return 1;
  if (code_point < 0x800) return 2;
  return code_point < 0x10000 ? 3 : 4;
}

void put_utf8(std::uint32_t code_point, char*& out) {
  auto put = [&out](std::uint32_t byte) { *out++ = static_cast<char>(byte); };
  switch (utf8_length(code_point)) {
    case 1:
      put(code_point);
      break;
    case 2:
      put(0xC0 | code_point >> 6);
      put(0x80 | (code_point & 0x3F));
      break;
    case 3:
      put(0xE0 | code_point >> 12);
      put(0x80 | (code_point >> 6 & 0x3F));
      put(0x80 | (code_point & 0x3F));
      break;
    default:
      put(0xF0 | code_point >> 18);
      put(0x80 | (code_point >> 12 & 0x3F));
      put(0x80 | (code_point >> 6 & 0x3F));
      put(0x80 | (code_point & 0x3F));
      break;
  }
}

// The length of the sequence that starts with this byte, as glibc counts it: up to the old
// five- and six-byte forms, which are refused once complete; 0 for a byte that starts none.
std::size_t utf8_sequence_length(unsigned char first) {
  if (first < 0x80) return 1;
  if (first < 0xC2) return 0;
  if (first < 0xE0) return 2;
  if (first < 0xF0) return 3;
  if (first < 0xF8) return 4;
  if (first < 0xFC) return 5;
  return first < 0xFE ? 6 : 0;
}

// Reads one character: its code point and length, or the errno value that stops there. A
// sequence cut short by the end of the input is EINVAL as long as the bytes it has are
// continuation bytes; a complete one is refused when overlong, a surrogate or past U+10FFFF.
int read_utf8(const unsigned char* in, std::size_t in_left, std::uint32_t& code_point,
              std::size_t& length) {
  length = utf8_sequence_length(in[0]);
  if (length == 0) return EILSEQ;
  if (length == 1) {
    code_point = in[0];
    return 0;
  }
  code_point = in[0] & (0x7Fu >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= in_left) return EINVAL;
    if ((in[i] & 0xC0) != 0x80) return EILSEQ;
    code_point = code_point << 6 | (in[i] & 0x3Fu);
  }
  constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (length > 4 || code_point < kSmallest[length] || code_point > 0x10FFFF ||
      (code_point >= 0xD800 && code_point <= 0xDFFF)) {
    return EILSEQ;
  }
  return 0;
}

// The conversion's two tables, built at the first use from the generated ones. The object has
// no destructor to run: the tables serve to the program's very end, after the static
// destructors too.
class Tables {
 public:
  Tables() {
    code_points_.fill(kCp932NoCharacter);
    codes_.fill(kCp932NoCharacter);
    // The pairs: their differences added up, row by row in order of lead byte.
    std::uint16_t previous = 0;
    for (unsigned lead = 0; lead < 0x100; ++lead) {
      if (detail::kCp932LeadIndex[lead] == 0) continue;
      const std::uint16_t* differences =
          detail::kCp932PairDifferences[detail::kCp932LeadIndex[lead] - 1];
      for (unsigned trail = 0; trail < 0x100; ++trail) {
        if (differences[trail] == 0) continue;
        previous = static_cast<std::uint16_t>(previous + differences[trail]);
        code_points_[lead << 8 | trail] = previous;
      }
    }
    // The encoding: every code in ascending order, so that the highest code of a character is
    // the one kept, then the exceptions over them.
    for (unsigned byte = 0; byte < 0x100; ++byte) {
      const std::uint16_t code_point = detail::kCp932Single[byte];
      if (code_point != kCp932NoCharacter && code_point != kCp932LeadByte) {
        codes_[code_point] = static_cast<std::uint16_t>(byte);
      }
    }
    for (unsigned code = 0x100; code < 0x10000; ++code) {
      if (code_points_[code] != kCp932NoCharacter) {
        codes_[code_points_[code]] = static_cast<std::uint16_t>(code);
      }
    }
    for (std::size_t i = 0; i < detail::kCp932EncodingExceptionCount; ++i) {
      const detail::Cp932Encoding& exception = detail::kCp932EncodingExceptions[i];
      codes_[exception.code_point] = exception.code;
    }
  }

  // The code point of a lead byte followed by a trail byte, or kCp932NoCharacter.
  std::uint16_t pair(unsigned char lead, unsigned char trail) const {
    return code_points_[lead << 8 | trail];
  }

  // The code of a code point (below 0x100 a single byte), or kCp932NoCharacter (FF FF is no
  // code: FF is no lead byte).
  std::uint16_t code(std::uint32_t code_point) const {
    return code_point < codes_.size() ? codes_[code_point] : kCp932NoCharacter;
  }

 private:
  std::array<std::uint16_t, 0x10000> code_points_;  // of each lead byte x 256 + trail byte
  std::array<std::uint16_t, 0x10000> codes_;        // of each code point
};

const Tables& tables() {
  static const Tables kTables;
  return kTables;
}

}  // namespace

int cp932_table_to_utf8(const char** in, std::size_t* in_left, char** out, std::size_t* out_left) {
  while (*in_left > 0) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(*in);
    std::uint16_t code_point = detail::kCp932Single[bytes[0]];
    std::size_t taken = 1;
    if (code_point == kCp932LeadByte) {
      if (*in_left < 2) return EINVAL;
      code_point = tables().pair(bytes[0], bytes[1]);
      taken = 2;
    }
    if (code_point == kCp932NoCharacter) return EILSEQ;
    if (utf8_length(code_point) > *out_left) return E2BIG;
    char* start = *out;
    put_utf8(code_point, *out);
    *out_left -= static_cast<std::size_t>(*out - start);
    *in += taken;
    *in_left -= taken;
  }
  return 0;
}

int cp932_table_from_utf8(const char** in, std::size_t* in_left, char** out,
                          std::size_t* out_left) {
  const Tables& converter = tables();
  while (*in_left > 0) {
    std::uint32_t code_point = 0;
    std::size_t taken = 0;
    if (int error =
            read_utf8(reinterpret_cast<const unsigned char*>(*in), *in_left, code_point, taken);
        error != 0) {
      return error;
    }
    // As glibc does, a full output is reported before a character that does not encode.
    if (*out_left == 0) return E2BIG;
    const std::uint16_t code = converter.code(code_point);
    if (code == kCp932NoCharacter) return EILSEQ;
    const std::size_t length = code < 0x100 ? 1 : 2;
    if (length > *out_left) return E2BIG;
    if (length == 2) *(*out)++ = static_cast<char>(code >> 8);
    *(*out)++ = static_cast<char>(code & 0xFF);
    *out_left -= length;
    *in += taken;
    *in_left -= taken;
  }
  return 0;
}

}  // namespace bpconsult
