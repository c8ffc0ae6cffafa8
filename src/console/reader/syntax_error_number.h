// SPDX-License-Identifier: MIT
// The numbers of the answer reader's syntax errors, shown in their messages ("ERR 2 ...").
#pragma once

#include <cstdint>

namespace bpconsult {

// The syntax errors, by the number their message shows. Errors 2, 4 and 10 are found while
// a token is formed, the others while the value is built.
enum class SyntaxErrorNumber : std::uint8_t {
  kOperatorUse = 1,  // a value where an operator or the end must come, or none where one must
  kNameTooLong = 2,  // a name of 256 bytes or more, or anything that overflows the work space
  kList = 3,         // a list element followed by neither ",", "|" nor "]"
  kReference = 4,    // "~" without its eight hexadecimal digits
  kBracket = 5,      // "[!" without its "!]"
  kPunctuation = 6,  // punctuation where a value must begin
  kPriority = 7,     // a prefix operator of a priority its place does not allow
  kCurly = 8,        // "{" without its "}"
  kParenthesis = 9,  // "(" without its ")"
  kNumber = 10,      // a malformed number
};
inline constexpr int kSyntaxErrorCount = 10;

}  // namespace bpconsult
