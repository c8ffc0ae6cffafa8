// SPDX-License-Identifier: MIT
// The whole answer space by brute force, for the tutor's tests: every record of four
// answers, what the two grids of expected_inference.h give for it, and records with some
// answers left open. Written apart from the code under test: it enumerates the grids'
// own domains and never runs the inference.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <set>
#include <vector>

#include "support/expected_inference.h"

namespace bpconsult::testing {

// The four answers in the order asked: effect, recovery, stamina, side effects.
using GridRecord = std::array<Value, 4>;
// Some answers given, the rest open.
using GridPrefix = std::array<std::optional<Value>, 4>;

struct GridResult {
  int frame_1;
  Word value_1;
  int frame_2;
  Word value_2;
  int frame(std::size_t c) const { return c == 0 ? frame_1 : frame_2; }
  Word value(std::size_t c) const { return c == 0 ? value_1 : value_2; }
};

inline GridResult grid(const GridRecord& r) {
  for (const ExpectedFirst& e : kFirst) {
    if (e.effect == r[0] && e.recovery == r[1] && e.stamina == r[2]) {
      const ExpectedSecond& s = expected_second(r[3], e.conclusion);
      return {e.frame, e.conclusion, s.frame, s.conclusion};
    }
  }
  return {};
}

// The values question q (0 to 3) can take.
inline const std::vector<Value>& grid_domain(std::size_t q) {
  return kDomains[q].second;
}

// Every record that keeps the answers given.
inline std::vector<GridRecord> completions(const GridPrefix& given) {
  std::vector<GridRecord> records;
  for (const Value& a : grid_domain(0)) {
    for (const Value& b : grid_domain(1)) {
      for (const Value& c : grid_domain(2)) {
        for (const Value& d : grid_domain(3)) {
          const GridRecord r{a, b, c, d};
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
    GridPrefix open{};
    for (const GridRecord& r : completions(open)) {
      GridPrefix p{};
      for (std::size_t q = 0; q < k; ++q) p[q] = r[q];
      bool known = false;
      for (const GridPrefix& other : prefixes) known = known || other == p;
      if (!known) prefixes.push_back(p);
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

}  // namespace bpconsult::testing
