// SPDX-License-Identifier: MIT
// The WHY screen (--tutor): typed as the answer to a question, why. shows which conclusion
// the question serves, which of its frames can still hold given the answers so far, and what
// each answer would settle; a second why. goes one conclusion up. Return goes back to the
// question.
#pragma once

#include <cstddef>

#include "app/answer_space.h"
#include "app/console_access.h"
#include "app/screen_routines.h"

namespace bpconsult {

struct WhyLayout {
  static constexpr FrameLayout kFrame{{1, 1}, {.height = 23, .width = 40}};
  static constexpr ScreenPos kTitle{1, 15};
  static constexpr int kTextColumn = 5;
  static constexpr int kQuestionRow = 3;
  static constexpr int kServesRow = 5;
  static constexpr int kPossibleRow = 7;
  static constexpr int kReadingRow = 8;
  static constexpr int kByAnswerRow = 10;  // the heading; one answer a row below it
  static constexpr int kAgainRow = 20;
  static constexpr ScreenPos kReturn{21, 5};
};

// Shows the screen of question q at a level (see question_purpose), with the answers given so
// far, and waits for Return. Returns the level that the next why. at this question shows:
// the one above, or the first again when there is none.
int show_why(Console& console, const AnswerSpace& space, const PartialChoice& given, std::size_t q,
             int level);

}  // namespace bpconsult
