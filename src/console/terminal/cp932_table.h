// SPDX-License-Identifier: MIT
// Code page 932 as glibc's iconv converts it ("CP932"), from tables generated at build time
// from glibc itself (tools/gen_cp932_table.py). It stands in for a C library whose iconv has
// no "CP932", so that the program converts exactly as it does with glibc.
//
// Both directions work as one iconv(3) call from the initial state: they convert complete
// characters from *in to *out, move the pointers and counts past what they converted, and
// stop at the first of
//   EILSEQ  a byte or sequence that does not convert (a code without a character, malformed
//           UTF-8, a character that code page 932 lacks), left in place;
//   EINVAL  the input ends inside a character (a lead byte, a cut UTF-8 sequence);
//   E2BIG   no room in the output for the next character.
// They return 0 when all of the input was converted, otherwise that errno value.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bpconsult {

int cp932_table_to_utf8(const char** in, std::size_t* in_left, char** out, std::size_t* out_left);
int cp932_table_from_utf8(const char** in, std::size_t* in_left, char** out, std::size_t* out_left);

namespace detail {
inline constexpr std::uint16_t kCp932NoCharacter = 0xFFFF;  // U+FFFF is no character
inline constexpr std::uint16_t kCp932LeadByte = 0xFFFE;     // nor is U+FFFE

// The code point of each single byte, or one of the two marks above.
extern const std::uint16_t kCp932Single[256];
// For a lead byte, 1 + its row in kCp932PairDifferences; 0 for any other byte.
extern const std::uint8_t kCp932LeadIndex[256];
// The lead byte followed by each byte, its rows in order: 0 where the pair decodes to nothing,
// else its code point less that of the pair before it that decodes (of 0 for the first), in
// 16 bits (mod 0x10000).
extern const std::uint16_t kCp932PairDifferences[][256];

struct Cp932Encoding {
  std::uint16_t code_point;
  std::uint16_t code;  // below 0x100 a single byte, else lead byte times 256 plus trail byte
};
// The encoding is derived from the tables above: each character that decodes encodes to the
// highest code that decodes to it. These are the code points that glibc encodes otherwise
// (another of the codes, or a character that no code decodes to), in ascending order.
extern const Cp932Encoding kCp932EncodingExceptions[];
extern const std::size_t kCp932EncodingExceptionCount;
}  // namespace detail

}  // namespace bpconsult
