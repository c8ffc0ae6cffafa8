// SPDX-License-Identifier: MIT
// Why a question is asked (WHY under --tutor), found by enumerating every record that keeps
// the answers given so far: which conclusion the question serves, one level at a time up the
// chain of conclusions that read conclusions; which of that conclusion's frames can still
// hold; and for each answer of the question, which frames it leaves and which questions still
// to come it makes irrelevant to that conclusion.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "app/answer_space.h"

namespace bpconsult {

struct AnswerOutlook {
  std::size_t answer = 0;
  // The frames of the conclusion that can hold once this answer is given, in table order.
  std::vector<int> frames;
  // The questions after this one that the conclusion depends on but that, once this answer
  // is given, change none of the frames that hold for it: the inference no longer uses them.
  std::vector<std::size_t> unused;
};

struct QuestionPurpose {
  std::size_t conclusion = 0;
  // Above the first level: the conclusion one level down, which this one's frames read.
  std::optional<std::size_t> below;
  std::vector<int> possible;  // the frames of the conclusion that can still hold
  // Of those, the frames that read the question (first level) or the conclusion below.
  std::vector<int> reading;
  // False when no answer to the question changes the frame that holds for the conclusion in
  // any record that keeps the answers given: the inference does not need it (the advice
  // still does).
  bool needed = true;
  std::vector<AnswerOutlook> answers;
};

// The purpose of question q at a level (0: the conclusion whose frames read it; 1: the one
// whose frames read that conclusion; ...), with the answers given so far. None when there is
// no conclusion at that level.
[[nodiscard]] std::optional<QuestionPurpose> question_purpose(const AnswerSpace& space,
                                                              const PartialChoice& given,
                                                              std::size_t q, int level);

// The questions a conclusion depends on: those its frames read, and those of the conclusions
// they read, in the order asked.
[[nodiscard]] std::vector<std::size_t> questions_behind(const AnswerSpace& space, std::size_t c);

}  // namespace bpconsult
