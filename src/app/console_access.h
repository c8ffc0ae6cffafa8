// SPDX-License-Identifier: MIT
// What every screen of the application works with: the output primitives and the reader.
#pragma once

#include "console/reader/answer_reader.h"
#include "console/screen/screen.h"

namespace bpconsult {

struct Console {
  Screen& screen;
  AnswerReader& reader;
};

// The key code of Return, which the application waits for.
inline constexpr int kReturnKey = 13;

}  // namespace bpconsult
