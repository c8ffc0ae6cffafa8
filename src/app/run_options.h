// SPDX-License-Identifier: MIT
// What the command line asks of a run of the screens.
#pragma once

#include "app/built_in_knowledge.h"

namespace bpconsult {

struct RunOptions {
  // After the result screen of a consultation, one more screen shows the frame search that
  // reached the two conclusions (--explain).
  bool explain = false;
  // The knowledge the consultations run on: the built-in one unless a file gave another.
  const Knowledge* knowledge = &built_in_knowledge();
};

}  // namespace bpconsult
