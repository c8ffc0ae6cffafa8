// The recommendation inference: an ordered search through the drug frames.
#pragma once

#include <optional>
#include <span>

#include "app/knowledge.h"

namespace bpconsult {

// True when the inputs and the conditions are equally many and the value of each input is
// one of the allowed values of the condition in its place. Attribute words are not looked at.
bool conditions_hold(std::span<const AttributeValuePair> inputs,
                     std::span<const Condition> conditions);

// Sets the conclusion's value from the first frame, in table order, that concludes its
// attribute and whose conditions hold for the inputs. Returns that frame's number (from 1),
// or nothing, leaving the value unset, when no frame holds.
std::optional<int> derive_conclusion(AttributeValuePair& conclusion,
                                     std::span<const AttributeValuePair> inputs,
                                     std::span<const DrugFrame> frames = frame_table());

}  // namespace bpconsult
