// SPDX-License-Identifier: MIT
// The knowledge as a file of terms (--knowledge=terms): the clauses that the knowledge
// reader reads (app/knowledge_reader.h), one a line, so that the file read back gives the
// same knowledge.
#pragma once

#include <string>

#include "app/knowledge.h"

namespace bpconsult {

// The clauses as Shift-JIS lines, each ending in LF: the questions each followed by its
// answers, the conclusions each followed by its short forms, the frames, the advice; a blank
// line between the groups. Names and values are quoted where they would not read back
// without quotes; texts always are.
std::string knowledge_terms(const Knowledge& knowledge);

}  // namespace bpconsult
