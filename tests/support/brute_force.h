// SPDX-License-Identifier: MIT
// The whole answer space by brute force, for the tutor's tests: every record of four
// answers, what the two grids of expected_inference.h give for it, and records with some
// answers left open. Written apart from the code under test: it enumerates the grids' own
// answers, as typed, and never runs the inference.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/expected_inference.h"

namespace bpconsult::testing {

// The four answers as typed, in the order asked: effect, recovery, stamina, side effects.
using GridRecord = std::array<std::string, 4>;
// Some answers given, the rest open.
using GridPrefix = std::array<std::optional<std::string>, 4>;

// The frame and the value (its place among the conclusion's values) of each conclusion.
struct GridResult {
  int frame_1 = 0;
  ValueIndex value_1 = 0;
  int frame_2 = 0;
  ValueIndex value_2 = 0;
  int frame(std::size_t c) const { return c == 0 ? frame_1 : frame_2; }
  ValueIndex value(std::size_t c) const { return c == 0 ? value_1 : value_2; }
};

// How many values each conclusion has: three stages, four directions.
inline constexpr std::size_t kConclusionValues[] = {3, 4};

inline GridResult grid(const GridRecord& r) {
  for (const ExpectedFirst& e : kFirst) {
    if (e.effect == r[0] && e.recovery == r[1] && e.stamina == r[2]) {
      const ExpectedSecond& s = expected_second(r[3], e.conclusion);
      return {e.frame, e.conclusion, s.frame, s.conclusion};
    }
  }
  return {};
}

// Every record that keeps the answers given.
inline std::vector<GridRecord> completions(const GridPrefix& given) {
  std::vector<GridRecord> records;
  for (std::string_view a : kAnswers[0]) {
    for (std::string_view b : kAnswers[1]) {
      for (std::string_view c : kAnswers[2]) {
        for (std::string_view d : kAnswers[3]) {
          const GridRecord r{std::string(a), std::string(b), std::string(c), std::string(d)};
          bool keeps = true;
          for (std::size_t q = 0; q < 4; ++q) keeps = keeps && (!given[q] || *given[q] == r[q]);
          if (keeps) records.push_back(r);
        }
      }
    }
  }
  return records;
}

// Every prefix of answers: the first k answered (k from 0 to 4), in every combination.
inline std::vector<GridPrefix> all_prefixes() {
  std::vector<GridPrefix> prefixes;
  for (std::size_t k = 0; k <= 4; ++k) {
    for (const GridRecord& r : completions({})) {
      GridPrefix p{};
      for (std::size_t q = 0; q < k; ++q) p[q] = r[q];
      if (std::find(prefixes.begin(), prefixes.end(), p) == prefixes.end()) prefixes.push_back(p);
    }
  }
  return prefixes;
}

// The frames of conclusion c (0 or 1) that hold in some record keeping the answers given.
inline std::set<int> grid_frames(const GridPrefix& given, std::size_t c) {
  std::set<int> frames;
  for (const GridRecord& r : completions(given)) frames.insert(grid(r).frame(c));
  return frames;
}

inline std::string prefix_name(const GridPrefix& given) {
  std::string name;
  for (const std::optional<std::string>& v : given) name += (v ? *v : "?") + " ";
  return name;
}

}  // namespace bpconsult::testing
