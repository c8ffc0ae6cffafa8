// SPDX-License-Identifier: MIT
// The knowledge as readable text (--knowledge): the answers each question accepts with their
// descriptions, the frames in table order, and the advice for each value.
#pragma once

#include <string>

#include "app/built_in_knowledge.h"

namespace bpconsult {

// The listing as Shift-JIS lines, each ending in LF, none wider than 80 columns.
std::string knowledge_listing(const Knowledge& knowledge = built_in_knowledge());

}  // namespace bpconsult
