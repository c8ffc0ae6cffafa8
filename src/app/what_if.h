// SPDX-License-Identifier: MIT
// What-if on the explanation screen (--tutor): keys 1 to 4 choose a question (the Nth asked),
// + and - step its answer forward and back through its answers, and the screen is redrawn at
// once with the marks of the new record, the frames whose mark changed standing out; s shows
// the sensitivity summary, from which any key comes back. w returns to the menu, as the
// return prompt does; any other key rings.
#pragma once

#include "app/answer_space.h"
#include "app/console_access.h"
#include "app/screen_routines.h"

namespace bpconsult {

struct SensitivityLayout {
  static constexpr FrameLayout kFrame{{1, 1}, {.height = 23, .width = 40}};
  static constexpr ScreenPos kTitle{1, 15};
  static constexpr int kTextColumn = 5;
  static constexpr int kRecordRow = 3;
  static constexpr int kResultRow = 4;  // one conclusion a row
  static constexpr int kUnchangedRow = 7;
  static constexpr int kReachRow = 9;  // the heading; two rows for each other value below it
  static constexpr ScreenPos kReturn{22, 5};
};

// Shows the explanation screen of the record and answers keys until w, with the return
// prompt on row 25 as after every activity.
void explore_what_if(Console& console, const AnswerSpace& space, AnswerChoice record);

// The summary screen of the record; waits for a key.
void show_sensitivity(Console& console, const AnswerSpace& space, const AnswerChoice& record);

}  // namespace bpconsult
