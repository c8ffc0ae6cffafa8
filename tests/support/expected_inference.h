// SPDX-License-Identifier: MIT
// What the inference must conclude, written out for the tests from the two grids of the
// frames rather than taken from the code: every combination of the inputs of each
// conclusion with the value and the number of the frame that gives it; and the answers each
// question of a consultation accepts, as typed.
#pragma once

#include <string_view>
#include <vector>

#include "support/built_in_places.h"

namespace bpconsult::testing {

struct ExpectedFirst {
  std::string_view effect, recovery, stamina;
  Stage conclusion;
  int frame;
};

struct ExpectedSecond {
  std::string_view side_effects;
  Stage conclusion_1;
  Direction conclusion;
  int frame;
};

// clang-format off
inline constexpr ExpectedFirst kFirst[] = {
    {"up", "up", "up", grade_1, 6},     {"up", "up", "unch", grade_1, 6},     {"up", "up", "down", grade_1, 6},
    {"up", "unch", "up", grade_1, 6},   {"up", "unch", "unch", grade_1, 6},   {"up", "unch", "down", grade_1, 6},
    {"up", "down", "up", grade_1, 6},   {"up", "down", "unch", grade_1, 6},   {"up", "down", "down", grade_1, 6},
    {"unch", "up", "up", medium, 11},   {"unch", "up", "unch", grade_3, 10},  {"unch", "up", "down", grade_3, 10},
    {"unch", "unch", "up", grade_1, 9}, {"unch", "unch", "unch", medium, 8},  {"unch", "unch", "down", medium, 8},
    {"unch", "down", "up", grade_1, 7}, {"unch", "down", "unch", grade_1, 7}, {"unch", "down", "down", grade_1, 7},
    {"down", "up", "up", grade_3, 5},   {"down", "up", "unch", grade_3, 5},   {"down", "up", "down", grade_3, 5},
    {"down", "unch", "up", medium, 3},  {"down", "unch", "unch", grade_3, 4}, {"down", "unch", "down", grade_3, 4},
    {"down", "down", "up", grade_1, 1}, {"down", "down", "unch", grade_1, 1}, {"down", "down", "down", medium, 2},
};

inline constexpr ExpectedSecond kSecond[] = {
    {"low", grade_1, direction_2, 13},         {"low", medium, direction_1, 12},
    {"low", grade_3, direction_1, 12},         {"low-medium", grade_1, direction_3, 15},
    {"low-medium", medium, direction_2, 14},   {"low-medium", grade_3, direction_2, 14},
    {"medium-high", grade_1, direction_3, 16}, {"medium-high", medium, direction_3, 16},
    {"medium-high", grade_3, direction_3, 16}, {"high", grade_1, direction_4, 17},
    {"high", medium, direction_4, 17},         {"high", grade_3, direction_4, 17},
};
// clang-format on

// The answers of each question, as typed, in the order the list of valid answers shows them.
inline const std::vector<std::string_view> kAnswers[] = {
    {"up", "unch", "down"},
    {"up", "down", "unch"},
    {"up", "down", "unch"},
    {"low", "low-medium", "medium-high", "high"},
};

// The row of the second grid for the side effects and the first conclusion.
inline const ExpectedSecond& expected_second(std::string_view side_effects, Stage conclusion_1) {
  for (const ExpectedSecond& e : kSecond) {
    if (e.side_effects == side_effects && e.conclusion_1 == conclusion_1) return e;
  }
  return kSecond[0];  // not reached for values of the grids
}

// The record of the first grid's row, with the side effects as typed.
inline Record first_record(const ExpectedFirst& e, std::string_view side_effects = {}) {
  Record record = record_of({{effect, answer(effect, e.effect)},
                             {recovery, answer(recovery, e.recovery)},
                             {stamina, answer(stamina, e.stamina)}});
  if (!side_effects.empty())
    record[testing::side_effects] = answer(testing::side_effects, side_effects);
  return record;
}

}  // namespace bpconsult::testing
