// SPDX-License-Identifier: MIT
#include "app/sensitivity.h"

namespace bpconsult {

// Takes the record's own outcome as the baseline for everything that follows. Each question is
// then varied alone to find those whose answers change no value, and one Reach is set up for each
// value the record does not give. The walk over the completions of an empty choice fills these in,
// so its cost grows with the number of records.
Sensitivity sensitivity(const AnswerSpace& space, const AnswerChoice& record) {
  Sensitivity result;
  result.outcome = space.outcome(record);
  for (std::size_t q = 0; q < space.question_count(); ++q) {
    bool changes = false;
    AnswerChoice other = record;
    for (std::size_t a = 0; a < space.answers(q).size() && !changes; ++a) {
      other[q] = a;
      changes = space.outcome(other).values != result.outcome.values;
    }
    if (!changes) result.unchanged.push_back(q);
  }
  for (std::size_t c = 0; c < space.conclusion_count(); ++c) {
    for (std::size_t v = 0; v < space.values(c).size(); ++v) {
      if (result.outcome.values[c] == v) continue;
      result.reaches.push_back({.conclusion = c, .value = v, .changes = {}, .frame = 0});
    }
  }
  space.for_each_completion({}, [&](const AnswerChoice& choice) {
    const Outcome outcome = space.outcome(choice);
    std::vector<AnswerChange> changes;
    for (std::size_t q = 0; q < choice.size(); ++q) {
      if (choice[q] != record[q]) changes.push_back({q, choice[q]});
    }
    for (Reach& reach : result.reaches) {
      if (outcome.values[reach.conclusion] != reach.value) continue;
      // A tie keeps the earlier record: two changes replace three, but not another two.
      if (reach.changes && reach.changes->size() <= changes.size()) continue;
      reach.changes = changes;
      reach.frame = *outcome.frames[reach.conclusion];
    }
  });
  return result;
}

}  // namespace bpconsult
