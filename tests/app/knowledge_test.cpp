#include "app/knowledge.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "console/term/term_writer.h"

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
  EXPECT_EQ(answers_of(side_effects),
            (std::vector<Value>{low, Value(low, medium), Value(medium, high), high}));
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
  Term low_medium = Value(low, medium).to_term();
  EXPECT_EQ(low_medium, Term::compound("-", {Term::word("low"), Term::word("medium")}));
  EXPECT_NE(Value(medium, low).to_term(), low_medium);
  EXPECT_EQ(Value(medium).to_term(), Term::word("medium"));
}

// Every value a completed consultation can hold has exactly one advice text; others none.
TEST(Knowledge, AdviceForEveryValue) {
  const std::pair<Word, std::vector<Value>> domains[] = {
      {effect, {up, unch, down}},
      {recovery, {up, unch, down}},
      {stamina, {up, unch, down}},
      {side_effects, {low, Value(low, medium), Value(medium, high), high}},
      {conclusion_1, {grade_1, medium, grade_3}},
      {conclusion_2, {direction_1, direction_2, direction_3, direction_4}},
  };
  std::vector<Word> seen;
  for (const auto& [attribute, values] : domains) {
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

// Frames 1 to 11 conclude conclusion_1 with three conditions, 12 to 17 conclusion_2 with two.
TEST(Knowledge, FrameTableShape) {
  auto frames = frame_table();
  ASSERT_EQ(frames.size(), 17u);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i + 1));
    EXPECT_EQ(frames[i].attribute, i < 11 ? conclusion_1 : conclusion_2);
    EXPECT_EQ(frames[i].conditions().size(), i < 11 ? 3u : 2u);
  }
  EXPECT_EQ(frames[6].conditions()[2].values()[0], Value(down));  // frame 7 lists down, up, unch
}

}  // namespace
}  // namespace bpconsult
