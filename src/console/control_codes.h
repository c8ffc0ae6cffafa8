// SPDX-License-Identifier: MIT
// The control codes that more than one part of the console writes or looks for.
#pragma once

#include <string_view>

namespace bpconsult {

// ESC, the first byte of every escape sequence.
inline constexpr char kEscape = '\x1b';
// SGR 0: every display attribute back to the plain one.
inline constexpr std::string_view kPlainAttributes = "\x1b[0m";

}  // namespace bpconsult
