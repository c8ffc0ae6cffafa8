// SPDX-License-Identifier: MIT
// WHY and the sensitivity summary against the brute force of support/brute_force.h, for
// every prefix of answers and every record.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/question_purpose.h"
#include "app/sensitivity.h"
#include "app/value_format.h"
#include "console/term/term_writer.h"
#include "support/brute_force.h"

namespace bpconsult {
namespace {

using testing::completions;
using testing::grid;
using testing::GridPrefix;
using testing::GridRecord;

// The space's positions as the grids' values, and back.
PartialChoice choice_of(const AnswerSpace& space, const GridPrefix& given) {
  PartialChoice choice(space.question_count());
  for (std::size_t q = 0; q < 4; ++q) {
    if (given[q]) choice[q] = space.answer_index(q, testing::typed_value(*given[q]));
  }
  return choice;
}

using testing::prefix_name;

// The questions from q on that conclusion c depends on (the first on the first three, the
// second on all four) and whose every other answer leaves c's frame as it is in every record
// keeping the answers given.
std::set<std::size_t> grid_unused(const GridPrefix& given, std::size_t q, std::size_t c) {
  std::set<std::size_t> unused;
  for (std::size_t j = q; j < (c == 0 ? 3U : 4U); ++j) {
    if (given[j] && j != q) continue;
    bool changes = false;
    for (const GridRecord& r : completions(given)) {
      for (std::string_view other : testing::kAnswers[j]) {
        GridRecord changed = r;
        changed[j] = other;
        changes = changes || grid(changed).frame(c) != grid(r).frame(c);
      }
    }
    if (!changes) unused.insert(j);
  }
  return unused;
}

// At every question, after every prefix of answers before it, at each level: the conclusion
// served (the first for the first three questions, then the second, which reads the first;
// the second for the side effects, with nothing above), the frames that can still hold, and
// for each answer the frames it leaves and the questions it makes unused.
TEST(QuestionPurpose, EveryPrefixAgainstTheBruteForce) {
  const AnswerSpace space(built_in_knowledge());
  for (const GridPrefix& prefix : testing::all_prefixes()) {
    std::size_t q = 0;
    while (q < 4 && prefix[q]) ++q;
    if (q == 4) continue;
    for (int level = 0; level < 3; ++level) {
      SCOPED_TRACE(prefix_name(prefix) + "question " + std::to_string(q) + " level " +
                   std::to_string(level));
      const std::optional<QuestionPurpose> purpose =
          question_purpose(space, choice_of(space, prefix), q, level);
      const std::size_t expected_conclusion = (q < 3 ? 0U : 1U) + static_cast<std::size_t>(level);
      if (expected_conclusion > 1) {
        EXPECT_FALSE(purpose.has_value());
        continue;
      }
      ASSERT_TRUE(purpose.has_value());
      const std::size_t c = expected_conclusion;
      EXPECT_EQ(purpose->conclusion, c);
      EXPECT_EQ(purpose->below, level == 0 ? std::nullopt : std::optional<std::size_t>(0));
      const std::set<int> possible = testing::grid_frames(prefix, c);
      EXPECT_EQ(std::set<int>(purpose->possible.begin(), purpose->possible.end()), possible);
      // Every frame of either conclusion reads the question or conclusion in its place.
      EXPECT_EQ(std::set<int>(purpose->reading.begin(), purpose->reading.end()), possible);
      // Needed unless no answer to it changes the conclusion's frame.
      EXPECT_EQ(purpose->needed, grid_unused(prefix, q, c).count(q) == 0);
      ASSERT_EQ(purpose->answers.size(), testing::kAnswers[q].size());
      for (const AnswerOutlook& outlook : purpose->answers) {
        GridPrefix with = prefix;
        with[q] = typed_text(space.answers(q)[outlook.answer]);
        SCOPED_TRACE("answer " + *with[q]);
        EXPECT_EQ(std::set<int>(outlook.frames.begin(), outlook.frames.end()),
                  testing::grid_frames(with, c));
        std::set<std::size_t> unused = grid_unused(with, q, c);
        unused.erase(q);
        EXPECT_EQ(std::set<std::size_t>(outlook.unused.begin(), outlook.unused.end()), unused);
      }
    }
  }
}

// The case the tutor is for: with effect up the first conclusion is frame 6 whatever the
// recovery and the stamina.
TEST(QuestionPurpose, EffectUpSettlesTheStage) {
  const AnswerSpace space(built_in_knowledge());
  const std::optional<QuestionPurpose> purpose = question_purpose(space, {}, 0, 0);
  ASSERT_TRUE(purpose.has_value());
  const AnswerOutlook& up = purpose->answers[*space.answer_index(0, Value::word("up"))];
  EXPECT_EQ(up.frames, std::vector<int>{6});
  EXPECT_EQ(up.unused, (std::vector<std::size_t>{1, 2}));
}

std::size_t distance(const GridRecord& a, const GridRecord& b) {
  std::size_t d = 0;
  for (std::size_t q = 0; q < 4; ++q) d += a[q] == b[q] ? 0 : 1;
  return d;
}

// For every record: the answers whose change leaves both values, and for every other value
// of each conclusion the fewest changes that reach it, a record at that distance that the
// grids take to that value, and the frame the grids give there.
TEST(Sensitivity, EveryRecordAgainstTheBruteForce) {
  const AnswerSpace space(built_in_knowledge());
  const std::vector<GridRecord> all = completions({});
  ASSERT_EQ(all.size(), 108U);
  for (const GridRecord& r : all) {
    SCOPED_TRACE(prefix_name({r[0], r[1], r[2], r[3]}));
    AnswerChoice record;
    for (std::size_t q = 0; q < 4; ++q) {
      record.push_back(*space.answer_index(q, testing::typed_value(r[q])));
    }
    const Sensitivity s = sensitivity(space, record);
    std::set<std::size_t> unchanged;
    for (std::size_t q = 0; q < 4; ++q) {
      bool changes = false;
      for (std::string_view other : testing::kAnswers[q]) {
        GridRecord changed = r;
        changed[q] = other;
        changes = changes || grid(changed).value_1 != grid(r).value_1 ||
                  grid(changed).value_2 != grid(r).value_2;
      }
      if (!changes) unchanged.insert(q);
    }
    EXPECT_EQ(std::set<std::size_t>(s.unchanged.begin(), s.unchanged.end()), unchanged);
    std::size_t reaches = 0;
    for (std::size_t c = 0; c < 2; ++c) {
      for (ValueIndex value = 0; value < testing::kConclusionValues[c]; ++value) {
        if (value == grid(r).value(c)) continue;
        std::optional<std::size_t> fewest;
        for (const GridRecord& other : all) {
          if (grid(other).value(c) != value) continue;
          if (!fewest || distance(r, other) < *fewest) fewest = distance(r, other);
        }
        const auto reach = std::find_if(s.reaches.begin(), s.reaches.end(), [&](const Reach& x) {
          return x.conclusion == c && x.value == value;
        });
        ASSERT_NE(reach, s.reaches.end()) << value;
        ++reaches;
        ASSERT_EQ(reach->changes.has_value(), fewest.has_value());
        if (!fewest) continue;
        EXPECT_EQ(reach->changes->size(), *fewest);
        GridRecord changed = r;
        for (const AnswerChange& change : *reach->changes) {
          changed[change.question] = typed_text(space.answers(change.question)[change.answer]);
        }
        EXPECT_EQ(distance(r, changed), *fewest);
        EXPECT_EQ(grid(changed).value(c), value);
        EXPECT_EQ(reach->frame, grid(changed).frame(c));
      }
    }
    EXPECT_EQ(s.reaches.size(), reaches);
  }
}

}  // namespace
}  // namespace bpconsult
