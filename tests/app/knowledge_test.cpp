// SPDX-License-Identifier: MIT
#include "app/knowledge.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/inference.h"
#include "console/term/term_writer.h"
#include "support/expected_inference.h"

namespace bpconsult {
namespace {

using enum Word;

std::vector<Value> answers_of(Word attribute) {
  std::vector<Value> values;
  for (const AnswerRow& row : answer_rows(attribute)) values.push_back(row.answer);
  return values;
}

// The rows of each attribute, in table order; none for attributes that are not asked.
TEST(Knowledge, AnswerRowsInTableOrder) {
  EXPECT_EQ(answers_of(effect), (std::vector<Value>{up, unch, down}));
  EXPECT_EQ(answers_of(recovery), (std::vector<Value>{up, down, unch}));
  EXPECT_EQ(answers_of(stamina), (std::vector<Value>{up, down, unch}));
  EXPECT_EQ(answers_of(side_effects), (std::vector<Value>{low, kLowMedium, kMediumHigh, high}));
  EXPECT_TRUE(answer_rows(conclusion_1).empty());
  EXPECT_TRUE(answer_rows(conclusion_2).empty());
  EXPECT_TRUE(answer_rows(up).empty());
  // The three unch rows share one description.
  EXPECT_EQ(answer_rows(effect)[1].description, unch_description);
  EXPECT_EQ(answer_rows(recovery)[2].description, unch_description);
  EXPECT_EQ(answer_rows(stamina)[2].description, unch_description);
}

// A compound answer is the minus compound of the two words, in that order.
TEST(Knowledge, CompoundValuesAsTerms) {
  Term low_medium = kLowMedium.to_term();
  EXPECT_EQ(low_medium, Term::compound("-", {Term::word("low"), Term::word("medium")}));
  EXPECT_NE(Value({.left = medium, .right = low}).to_term(), low_medium);
  EXPECT_EQ(Value(medium).to_term(), Term::word("medium"));
}

// Every value a completed consultation can hold has exactly one advice text; others none.
TEST(Knowledge, AdviceForEveryValue) {
  std::vector<Word> seen;
  for (const auto& [attribute, values] : testing::kDomains) {
    for (const Value& v : values) {
      SCOPED_TRACE(std::string(name(attribute)) + " " + term_text(v.to_term()));
      std::optional<Word> advice = advice_text(attribute, v);
      ASSERT_TRUE(advice.has_value());
      EXPECT_EQ(std::count(seen.begin(), seen.end(), *advice), 0);
      seen.push_back(*advice);
    }
  }
  EXPECT_EQ(seen.size(), 20u);
  EXPECT_EQ(advice_text(side_effects, up), std::nullopt);
  EXPECT_EQ(advice_text(effect, low), std::nullopt);
}

// Each conclusion's frames cover every combination of the values its inputs can hold exactly
// once, as the pairs stand when it is derived (conclusion_1 still unset for the first), and
// no frame is left that never holds.
TEST(Knowledge, FramesPartitionTheirInputs) {
  const std::vector<Value> course{up, unch, down};
  const std::vector<Value> tolerance{low, kLowMedium, kMediumHigh, high};
  const std::vector<Value> grades{grade_1, medium, grade_3};
  const std::span<const DrugFrame> frames = frame_table();
  std::vector<int> times_held(frames.size(), 0);
  // The numbers of the frames of the conclusion that hold for the record.
  auto holding = [&](Word conclusion, const ConsultationAnswers& answers) {
    std::vector<int> numbers;
    for (std::size_t i = 0; i < frames.size(); ++i) {
      if (frames[i].attribute == conclusion && conditions_hold(frames[i], answers)) {
        numbers.push_back(static_cast<int>(i + 1));
        ++times_held[i];
      }
    }
    return numbers;
  };
  for (const Value& e : course) {
    for (const Value& r : course) {
      for (const Value& s : course) {
        for (const Value& se : tolerance) {
          ConsultationAnswers answers;
          answers.effect.value = e;
          answers.recovery.value = r;
          answers.stamina.value = s;
          answers.side_effects.value = se;
          const std::string record = term_text(e.to_term()) + ", " + term_text(r.to_term()) + ", " +
                                     term_text(s.to_term()) + ", " + term_text(se.to_term());
          EXPECT_EQ(holding(conclusion_1, answers).size(), 1u) << record;
          for (const Value& grade : grades) {
            answers.conclusion_1.value = grade;
            EXPECT_EQ(holding(conclusion_2, answers).size(), 1u)
                << record << ", " << term_text(grade.to_term());
          }
        }
      }
    }
  }
  for (std::size_t i = 0; i < frames.size(); ++i) {
    EXPECT_GT(times_held[i], 0) << "frame " << i + 1 << " never holds";
  }
}

}  // namespace
}  // namespace bpconsult
