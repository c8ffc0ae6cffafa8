#include "app/inference.h"

#include <algorithm>

namespace bpconsult {

bool conditions_hold(std::span<const AttributeValuePair> inputs,
                     std::span<const Condition> conditions) {
  if (inputs.size() != conditions.size()) return false;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    if (!inputs[i].value) return false;
    std::span<const Value> allowed = conditions[i].values();
    if (std::find(allowed.begin(), allowed.end(), *inputs[i].value) == allowed.end()) return false;
  }
  return true;
}

std::optional<int> derive_conclusion(AttributeValuePair& conclusion,
                                     std::span<const AttributeValuePair> inputs,
                                     std::span<const DrugFrame> frames) {
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const DrugFrame& frame = frames[i];
    if (frame.attribute != conclusion.attribute) continue;
    if (conditions_hold(inputs, frame.conditions())) {
      conclusion.value = frame.value;
      return static_cast<int>(i + 1);
    }
  }
  return std::nullopt;
}

}  // namespace bpconsult
