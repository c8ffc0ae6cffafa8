// SPDX-License-Identifier: MIT
// The built-in knowledge: data/knowledge_built_in.sjis, embedded at build time and read by
// the knowledge reader as a file given on the command line would be.
#pragma once

#include "app/knowledge.h"

namespace bpconsult {

// The built-in knowledge, read once. It has no error and no warning; if the build's own data
// had one, the program would write the messages and abort at its first use, which every test
// run reaches.
const Knowledge& built_in_knowledge();

}  // namespace bpconsult
