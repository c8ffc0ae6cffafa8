// SPDX-License-Identifier: MIT
// The recommendation inference: an ordered search through the frames. The search can
// report what it looked at, frame by frame, for the explanation screen; the ordinary
// derivation is the same search with nobody listening.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "app/knowledge.h"

namespace bpconsult {

// How a frame's conditions fare against the record.
struct ConditionCheck {
  bool holds = false;
  // When it does not hold: the first condition (from 0) whose attribute is unset in the
  // record or whose value is not among the condition's allowed values.
  std::optional<std::size_t> first_failed;
};

// Checks the conditions of a frame in their order, stopping at the first that fails. An
// unset value matches nothing.
[[nodiscard]] ConditionCheck check_conditions(const Frame& frame, const Record& record);
[[nodiscard]] bool conditions_hold(const Frame& frame, const Record& record);

// One frame that a search looked at: its number (from 1) and how its conditions fared.
struct FrameTried {
  int frame;
  ConditionCheck check;
};
// The frames that one search looked at, in table order; the last one held when it succeeded.
using SearchTrace = std::vector<FrameTried>;

// Sets the conclusion's value from the first frame, in table order, that concludes it and
// whose conditions hold for the record. Returns that frame's number (from 1), or nothing,
// leaving the value unset, when no frame holds. With a trace, it records every frame of the
// conclusion that it looked at.
[[nodiscard]] std::optional<int> derive_conclusion(std::span<const Frame> frames, Record& record,
                                                   AttributeIndex conclusion,
                                                   SearchTrace* trace = nullptr);

// What each search of derive_conclusions looked at, one for each conclusion in order.
using InferenceTrace = std::vector<SearchTrace>;

// Derives the conclusions in their order, each later one reading the ones before it. False,
// at the first that finds no frame, when one cannot be derived; the trace then ends with
// that conclusion's search. With a trace, each search records what it looked at.
[[nodiscard]] bool derive_conclusions(const Knowledge& knowledge, Record& record,
                                      InferenceTrace* trace = nullptr);

}  // namespace bpconsult
