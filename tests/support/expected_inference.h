// SPDX-License-Identifier: MIT
// What the inference must conclude, written out for the tests from the two grids of the
// frames rather than taken from the code: every combination of the inputs of each
// conclusion with the value and the number of the frame that gives it; and the values each
// pair of a consultation can hold.
#pragma once

#include <utility>
#include <vector>

#include "app/knowledge.h"

namespace bpconsult::testing {

struct ExpectedFirst {
  Value effect, recovery, stamina;
  Word conclusion;
  int frame;
};

struct ExpectedSecond {
  Value side_effects;
  Word conclusion_1;
  Word conclusion;
  int frame;
};

namespace expected {
using enum Word;

// clang-format off
inline constexpr ExpectedFirst kFirst[] = {
    {up, up, up, grade_1, 6},     {up, up, unch, grade_1, 6},     {up, up, down, grade_1, 6},
    {up, unch, up, grade_1, 6},   {up, unch, unch, grade_1, 6},   {up, unch, down, grade_1, 6},
    {up, down, up, grade_1, 6},   {up, down, unch, grade_1, 6},   {up, down, down, grade_1, 6},
    {unch, up, up, medium, 11},   {unch, up, unch, grade_3, 10},  {unch, up, down, grade_3, 10},
    {unch, unch, up, grade_1, 9}, {unch, unch, unch, medium, 8},  {unch, unch, down, medium, 8},
    {unch, down, up, grade_1, 7}, {unch, down, unch, grade_1, 7}, {unch, down, down, grade_1, 7},
    {down, up, up, grade_3, 5},   {down, up, unch, grade_3, 5},   {down, up, down, grade_3, 5},
    {down, unch, up, medium, 3},  {down, unch, unch, grade_3, 4}, {down, unch, down, grade_3, 4},
    {down, down, up, grade_1, 1}, {down, down, unch, grade_1, 1}, {down, down, down, medium, 2},
};

inline constexpr ExpectedSecond kSecond[] = {
    {low, grade_1, direction_2, 13},         {low, medium, direction_1, 12},
    {low, grade_3, direction_1, 12},         {kLowMedium, grade_1, direction_3, 15},
    {kLowMedium, medium, direction_2, 14},   {kLowMedium, grade_3, direction_2, 14},
    {kMediumHigh, grade_1, direction_3, 16}, {kMediumHigh, medium, direction_3, 16},
    {kMediumHigh, grade_3, direction_3, 16}, {high, grade_1, direction_4, 17},
    {high, medium, direction_4, 17},         {high, grade_3, direction_4, 17},
};
// clang-format on

}  // namespace expected

// The values that each pair of a completed consultation can hold, in the record's order.
inline const std::pair<Word, std::vector<Value>> kDomains[] = {
    {expected::effect, {expected::up, expected::unch, expected::down}},
    {expected::recovery, {expected::up, expected::unch, expected::down}},
    {expected::stamina, {expected::up, expected::unch, expected::down}},
    {expected::side_effects, {expected::low, kLowMedium, kMediumHigh, expected::high}},
    {expected::conclusion_1, {expected::grade_1, expected::medium, expected::grade_3}},
    {expected::conclusion_2,
     {expected::direction_1, expected::direction_2, expected::direction_3, expected::direction_4}},
};

using expected::kFirst;
using expected::kSecond;

// The row of the second grid for the side effects and the first conclusion.
inline const ExpectedSecond& expected_second(const Value& side_effects, Word conclusion_1) {
  for (const ExpectedSecond& e : kSecond) {
    if (e.side_effects == side_effects && e.conclusion_1 == conclusion_1) return e;
  }
  return kSecond[0];  // not reached for values of the grids
}

}  // namespace bpconsult::testing
