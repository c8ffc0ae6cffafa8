// SPDX-License-Identifier: MIT
// Builds the value of an answer from its tokens by operator-precedence parsing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "console/reader/syntax_error.h"
#include "console/reader/tokenizer.h"
#include "console/term/operators.h"
#include "console/term/term.h"

namespace bpconsult {

// Values nested deeper than this (brackets, arguments, operands) are error 2: the answer
// does not fit the reader's work space.
inline constexpr int kMaxNesting = 256;

struct ParseResult {
  std::optional<Term> value;
  SyntaxError error;  // when there is no value
};

// The value of one answer. The tokens end with the end token and hold no faulty token.
// All variables of one name are one variable; each "_" is a new one. Variable numbers are
// taken from next_variable, which counts on from answer to answer.
//
// Besides the operators of the table: "," joins two values into a compound of priority
// 1000 outside arguments and list elements; "{" value "}" is the compound {}(value);
// "[!" values "!]" is the compound [!!](values), and "[!" "!]" the word [!!]; a reference
// token is the compound ~(high, low) of its two 16-bit halves; a double-quoted text is
// the list of its byte values.
[[nodiscard]] ParseResult parse_answer(std::span<const Token> tokens,
                                       const OperatorTable& operators,
                                       std::uint32_t& next_variable);

}  // namespace bpconsult
