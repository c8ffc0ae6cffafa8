// The recommendation inference: an ordered search through the drug frames.
#pragma once

#include <optional>
#include <span>

#include "app/knowledge.h"

namespace bpconsult {

// True when the frame has one condition for each pair it reads and the value of each pair
// it reads is one of the allowed values of the condition in its place. An unset value
// matches nothing.
[[nodiscard]] bool conditions_hold(const DrugFrame& frame, const ConsultationAnswers& answers);

// Sets the conclusion's value from the first frame, in table order, that concludes its
// attribute and whose conditions hold for the pairs of the record that the frame reads.
// Returns that frame's number (from 1), or nothing, leaving the value unset, when no frame
// holds.
[[nodiscard]] std::optional<int> derive_conclusion(
    ConsultationAnswers& answers, RecordPair conclusion,
    std::span<const DrugFrame> frames = frame_table());

// Derives the conclusions in the order of kDerivedPairs, each later one reading the ones
// before it. False, at the first that finds no frame, when one cannot be derived.
[[nodiscard]] bool derive_conclusions(ConsultationAnswers& answers);

}  // namespace bpconsult
