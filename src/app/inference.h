// SPDX-License-Identifier: MIT
// The recommendation inference: an ordered search through the drug frames. The search can
// report what it looked at, frame by frame, for the explanation screen; the ordinary
// derivation is the same search with nobody listening.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "app/knowledge.h"

namespace bpconsult {

// How a frame's conditions fare against the record.
struct ConditionCheck {
  bool holds = false;
  // When it does not hold: the first condition (from 0) whose input is unset or not among
  // its allowed values; none when the frame has not one condition for each pair it reads.
  std::optional<std::size_t> first_failed;
};

// Checks the conditions of a frame in their order, stopping at the first that fails.
[[nodiscard]] ConditionCheck check_conditions(const DrugFrame& frame,
                                              const ConsultationAnswers& answers);

// True when the frame has one condition for each pair it reads and the value of each pair
// it reads is one of the allowed values of the condition in its place. An unset value
// matches nothing.
[[nodiscard]] bool conditions_hold(const DrugFrame& frame, const ConsultationAnswers& answers);

// One frame that a search looked at: its number (from 1) and how its conditions fared.
struct FrameTried {
  int frame;
  ConditionCheck check;
};
// The frames that one search looked at, in table order; the last one held when it succeeded.
using SearchTrace = std::vector<FrameTried>;

// Sets the conclusion's value from the first frame, in table order, that concludes its
// attribute and whose conditions hold for the pairs of the record that the frame reads.
// Returns that frame's number (from 1), or nothing, leaving the value unset, when no frame
// holds. With a trace, it records every frame of the conclusion that it looked at.
[[nodiscard]] std::optional<int> derive_conclusion(
    ConsultationAnswers& answers, RecordPair conclusion,
    std::span<const DrugFrame> frames = frame_table(), SearchTrace* trace = nullptr);

// What each search of derive_conclusions looked at, in the order of kDerivedPairs.
using InferenceTrace = std::array<SearchTrace, std::size(kDerivedPairs)>;

// Derives the conclusions in the order of kDerivedPairs, each later one reading the ones
// before it. False, at the first that finds no frame, when one cannot be derived. With a
// trace, each search records what it looked at.
[[nodiscard]] bool derive_conclusions(ConsultationAnswers& answers,
                                      InferenceTrace* trace = nullptr);

}  // namespace bpconsult
