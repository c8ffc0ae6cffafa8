// SPDX-License-Identifier: MIT
#include "app/built_in_knowledge.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "app/knowledge_reader.h"
#include "embedded/knowledge_built_in.h"

namespace bpconsult {

// Runs the reader on the first call alone and gives later callers the same object by reference; a
// message beside a usable knowledge ends the program just as a missing knowledge does.
const Knowledge& built_in_knowledge() {
  static const Knowledge knowledge = [] {
    KnowledgeReading reading =
        read_knowledge(embedded::knowledge_built_in, "data/knowledge_built_in.sjis");
    if (!reading.knowledge || !reading.messages.empty()) {
      std::fputs(reading.messages.c_str(), stderr);
      std::abort();
    }
    return std::move(*reading.knowledge);
  }();
  return knowledge;
}

}  // namespace bpconsult
