// SPDX-License-Identifier: MIT
#include "app/inference.h"

#include <algorithm>

namespace bpconsult {

// Finds the two conclusions by scanning the frame table from the top. derive_conclusions takes the
// pairs in kDerivedPairs order, derive_conclusion tries the frames of one pair, and
// check_conditions judges a single frame. Each value found goes into the same record that the
// checks read, which is how the frames of conclusion_2 see conclusion_1.
ConditionCheck check_conditions(const DrugFrame& frame, const ConsultationAnswers& answers) {
  const std::span<const Condition> conditions = frame.conditions();
  if (frame.inputs.size() != conditions.size()) return {};
  for (std::size_t i = 0; i < conditions.size(); ++i) {
    const std::optional<Value>& value = (answers.*frame.inputs[i]).value;
    const std::span<const Value> allowed = conditions[i].values();
    if (!value || std::find(allowed.begin(), allowed.end(), *value) == allowed.end()) {
      return {.holds = false, .first_failed = i};
    }
  }
  return {.holds = true, .first_failed = std::nullopt};
}

bool conditions_hold(const DrugFrame& frame, const ConsultationAnswers& answers) {
  return check_conditions(frame, answers).holds;
}

std::optional<int> derive_conclusion(ConsultationAnswers& answers, RecordPair conclusion,
                                     std::span<const DrugFrame> frames, SearchTrace* trace) {
  AttributeValuePair& pair = answers.*conclusion;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const DrugFrame& frame = frames[i];
    // Frames of the other conclusion are skipped without a trace entry, but i still counts them:
    // the first frame tried for conclusion_2 is number 12, not 1.
    if (frame.attribute != pair.attribute) continue;
    const ConditionCheck check = check_conditions(frame, answers);
    const int number = static_cast<int>(i + 1);
    if (trace != nullptr) trace->push_back({number, check});
    if (check.holds) {
      pair.value = frame.value;
      return number;
    }
  }
  return std::nullopt;
}

bool derive_conclusions(ConsultationAnswers& answers, InferenceTrace* trace) {
  for (std::size_t i = 0; i < std::size(kDerivedPairs); ++i) {
    SearchTrace* search = trace != nullptr ? &(*trace)[i] : nullptr;
    // Stopping here leaves any earlier conclusion set in the record.
    if (!derive_conclusion(answers, kDerivedPairs[i], frame_table(), search)) return false;
  }
  return true;
}

}  // namespace bpconsult
