// SPDX-License-Identifier: MIT
// The text form of a term, as Screen::write_term writes it.
#pragma once

#include <string>

#include "console/term/operators.h"
#include "console/term/term.h"

namespace bpconsult {

// Parts nested deeper than this are written as "...".
inline constexpr int kMaxWriteDepth = 30;

// Words and strings as their bytes; integers in decimal; an operator compound with one blank
// around its operator; other compounds as functor(arg,arg); lists as [a,b|T]; an unbound
// variable as "_" and four upper-case hexadecimal digits. An operand whose operator priority
// exceeds what its place allows is put in parentheses.
std::string term_text(const Term& term, const OperatorTable& operators = OperatorTable::standard());

}  // namespace bpconsult
