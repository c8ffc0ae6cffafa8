// SPDX-License-Identifier: MIT
// What the command line asks of a run of the screens.
#pragma once

#include "app/built_in_knowledge.h"

namespace bpconsult {

struct RunOptions {
  // After the result screen of a consultation, one more screen shows the frame search that
  // reached the two conclusions (--explain).
  bool explain = false;
  // The knowledge the consultations run on: the one a file gave, or null for the built-in one.
  const Knowledge* knowledge = nullptr;
  // The tutor (--tutor, with explain): WHY at a question, what-if on the explanation screen.
  bool tutor = false;

  // The built-in knowledge is read only when something uses it, so that a run that answers
  // --version or ends at the menu does not spend its start-up on reading it.
  [[nodiscard]] const Knowledge& knowledge_in_use() const {
    return knowledge != nullptr ? *knowledge : built_in_knowledge();
  }
};

}  // namespace bpconsult
