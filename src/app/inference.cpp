#include "app/inference.h"

#include <algorithm>

namespace bpconsult {

bool conditions_hold(const DrugFrame& frame, const ConsultationAnswers& answers) {
  const std::span<const Condition> conditions = frame.conditions();
  if (frame.inputs.size() != conditions.size()) return false;
  for (std::size_t i = 0; i < conditions.size(); ++i) {
    const std::optional<Value>& value = (answers.*frame.inputs[i]).value;
    if (!value) return false;
    const std::span<const Value> allowed = conditions[i].values();
    if (std::find(allowed.begin(), allowed.end(), *value) == allowed.end()) return false;
  }
  return true;
}

std::optional<int> derive_conclusion(ConsultationAnswers& answers, RecordPair conclusion,
                                     std::span<const DrugFrame> frames) {
  AttributeValuePair& pair = answers.*conclusion;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const DrugFrame& frame = frames[i];
    if (frame.attribute != pair.attribute) continue;
    if (conditions_hold(frame, answers)) {
      pair.value = frame.value;
      return static_cast<int>(i + 1);
    }
  }
  return std::nullopt;
}

bool derive_conclusions(ConsultationAnswers& answers) {
  for (RecordPair conclusion : kDerivedPairs) {
    if (!derive_conclusion(answers, conclusion)) return false;
  }
  return true;
}

}  // namespace bpconsult
