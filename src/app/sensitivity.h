// SPDX-License-Identifier: MIT
// The sensitivity of one record's result (the what-if screen's summary), by enumerating
// every record of the knowledge: which answers change nothing however they are changed, and
// for every other value of every conclusion the fewest answer changes that reach it.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "app/answer_space.h"

namespace bpconsult {

// One answer changed: question q takes its answer at that position.
struct AnswerChange {
  std::size_t question = 0;
  std::size_t answer = 0;
  friend bool operator==(const AnswerChange&, const AnswerChange&) = default;
};

// Another value of a conclusion, and the fewest changes that reach it: the first such
// record in the order of AnswerSpace::for_each_completion, and the frame that gives the value
// there. No changes when no record reaches it.
struct Reach {
  std::size_t conclusion = 0;
  std::size_t value = 0;
  std::optional<std::vector<AnswerChange>> changes;
  int frame = 0;
};

struct Sensitivity {
  Outcome outcome;
  // The questions whose every other answer leaves every conclusion's value as it is.
  std::vector<std::size_t> unchanged;
  // For each conclusion in order, each of its values other than the record's, in order.
  std::vector<Reach> reaches;
};

[[nodiscard]] Sensitivity sensitivity(const AnswerSpace& space, const AnswerChoice& record);

}  // namespace bpconsult
