// SPDX-License-Identifier: MIT
#include "app/inference.h"

#include <algorithm>

namespace bpconsult {

// Derives conclusions in a single forward pass: derive_conclusions runs one search per conclusion,
// derive_conclusion tests that conclusion's frames through check_conditions, and the winning value
// goes into the shared record, where the next search can read it. Nothing is revisited, so a frame
// that reads a conclusion derived later finds it unset unless the caller had set it. Traces only
// observe and do not change the outcome.
ConditionCheck check_conditions(const Frame& frame, const Record& record) {
  for (std::size_t i = 0; i < frame.conditions.size(); ++i) {
    const Condition& condition = frame.conditions[i];
    // An index past the end of the record counts as unset, so a short record fails the condition
    // instead of being read out of bounds.
    const std::optional<ValueIndex>& value =
        condition.attribute < record.size() ? record[condition.attribute] : std::nullopt;
    if (!value || std::find(condition.allowed.begin(), condition.allowed.end(), *value) ==
                      condition.allowed.end()) {
      return {.holds = false, .first_failed = i};
    }
  }
  // A frame without conditions skips the loop and holds for every record.
  return {.holds = true, .first_failed = std::nullopt};
}

bool conditions_hold(const Frame& frame, const Record& record) {
  return check_conditions(frame, record).holds;
}

std::optional<int> derive_conclusion(std::span<const Frame> frames, Record& record,
                                     AttributeIndex conclusion, SearchTrace* trace) {
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const Frame& frame = frames[i];
    if (frame.conclusion != conclusion) continue;
    const ConditionCheck check = check_conditions(frame, record);
    // The number counts all frames, not just this conclusion's: if frames 1 to 3 conclude
    // something else, the first one tried here is 4.
    const int number = static_cast<int>(i + 1);
    if (trace != nullptr) trace->push_back({number, check});
    if (check.holds) {
      record[conclusion] = frame.value;
      return number;
    }
  }
  return std::nullopt;
}

bool derive_conclusions(const Knowledge& knowledge, Record& record, InferenceTrace* trace) {
  if (trace != nullptr) trace->clear();
  for (std::size_t k = 0; k < knowledge.conclusion_count(); ++k) {
    SearchTrace* search = nullptr;
    // Added before the search runs, so that a failed search still leaves its entry.
    if (trace != nullptr) search = &trace->emplace_back();
    if (!derive_conclusion(knowledge.frames(), record, knowledge.conclusion(k), search)) {
      return false;
    }
  }
  return true;
}

}  // namespace bpconsult
