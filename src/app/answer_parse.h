// SPDX-License-Identifier: MIT
// The parse of an answer as the tutor shows it (--tutor): the term the reader made, as the
// screens write it, then in the plain form functor(arguments) that shows its structure, and
// the operator of its principal functor with its type and priority; so that low-medium. and
// '-'(low,medium). are seen to be one answer.
#pragma once

#include <string>

#include "console/term/term.h"

namespace bpconsult {

// Shift-JIS, one line: "low - medium → -(low, medium)　演算子 - yfx 500".
[[nodiscard]] std::string answer_parse_text(const Term& answer);

// The term in the plain form: words and numbers as written, compounds as functor(a, b).
[[nodiscard]] std::string plain_term_text(const Term& term);

}  // namespace bpconsult
