// SPDX-License-Identifier: MIT
// Shift-JIS (code page 932) text for tests, written readably as UTF-8 in the source and
// converted with glibc's iconv, and the way back for failure messages.
#pragma once

#include <string>
#include <string_view>

namespace bpconsult::testing {

// The frame pieces as bytes: the corner is the code page's ※; the edge and the side are the
// console's own Shift-JIS extension, which no code page maps.
inline constexpr std::string_view kFrameCorner = "\x81\xA6";  // ※, each corner
inline constexpr std::string_view kFrameEdge = "\x86\xA3";    // top and bottom edge
inline constexpr std::string_view kFrameSide = "\x86\xA5";    // left and right side

// Shift-JIS bytes of a UTF-8 text. Throws std::invalid_argument for text that has no
// Shift-JIS form.
std::string sjis(std::string_view utf8);

// UTF-8 of Shift-JIS bytes, character by character: the frame pieces as U+30FC and U+FF5C,
// and a byte or pair that is no character as '?'.
std::string utf8(std::string_view sjis_bytes);

}  // namespace bpconsult::testing
