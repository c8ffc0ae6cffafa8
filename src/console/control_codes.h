// SPDX-License-Identifier: MIT
// The control codes that more than one part of the console writes or looks for.
#pragma once

#include <string_view>

namespace bpconsult {

// ESC, the first byte of every escape sequence.
inline constexpr char kEscape = '\x1b';
// CSI: ESC [, the start of a control sequence.
inline constexpr std::string_view kCsiStart = "\x1b[";
// SGR 0: every display attribute back to the plain one.
inline constexpr std::string_view kPlainAttributes = "\x1b[0m";
// The start of an SGR that sets the whole attribute: a reset, then the parameters and m.
inline constexpr std::string_view kSgrResetPrefix = "\x1b[0;";
// The cursor to row 1, column 1.
inline constexpr std::string_view kCursorHome = "\x1b[H";
// The whole screen erased.
inline constexpr std::string_view kEraseScreen = "\x1b[2J";
// A new line on a terminal: CR LF.
inline constexpr std::string_view kCrLf = "\r\n";

}  // namespace bpconsult
