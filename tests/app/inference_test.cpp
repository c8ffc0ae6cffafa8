#include "app/inference.h"

#include <gtest/gtest.h>

namespace bpconsult {
namespace {

using enum Word;

struct Expectation {
  Value inputs[3];
  Word conclusion;
  int frame;
};

std::string describe(std::span<const Value> values) {
  std::string s;
  for (const Value& v : values) s += std::string(s.empty() ? "" : ", ") + v.to_term().text();
  return s;
}

// Every combination of answers against the two grids: the conclusion and the frame number.
TEST(Inference, AllCombinationsMatchTheGrids) {
  const Expectation first[] = {
      {{up, up, up}, grade_1, 6},       {{up, up, unch}, grade_1, 6},
      {{up, up, down}, grade_1, 6},     {{up, unch, up}, grade_1, 6},
      {{up, unch, unch}, grade_1, 6},   {{up, unch, down}, grade_1, 6},
      {{up, down, up}, grade_1, 6},     {{up, down, unch}, grade_1, 6},
      {{up, down, down}, grade_1, 6},   {{unch, up, up}, medium, 11},
      {{unch, up, unch}, grade_3, 10},  {{unch, up, down}, grade_3, 10},
      {{unch, unch, up}, grade_1, 9},   {{unch, unch, unch}, medium, 8},
      {{unch, unch, down}, medium, 8},  {{unch, down, up}, grade_1, 7},
      {{unch, down, unch}, grade_1, 7}, {{unch, down, down}, grade_1, 7},
      {{down, up, up}, grade_3, 5},     {{down, up, unch}, grade_3, 5},
      {{down, up, down}, grade_3, 5},   {{down, unch, up}, medium, 3},
      {{down, unch, unch}, grade_3, 4}, {{down, unch, down}, grade_3, 4},
      {{down, down, up}, grade_1, 1},   {{down, down, unch}, grade_1, 1},
      {{down, down, down}, medium, 2},
  };
  const Value low_medium{low, medium}, medium_high{medium, high};
  const Expectation second[] = {
      {{low, grade_1}, direction_2, 13},         {{low, medium}, direction_1, 12},
      {{low, grade_3}, direction_1, 12},         {{low_medium, grade_1}, direction_3, 15},
      {{low_medium, medium}, direction_2, 14},   {{low_medium, grade_3}, direction_2, 14},
      {{medium_high, grade_1}, direction_3, 16}, {{medium_high, medium}, direction_3, 16},
      {{medium_high, grade_3}, direction_3, 16}, {{high, grade_1}, direction_4, 17},
      {{high, medium}, direction_4, 17},         {{high, grade_3}, direction_4, 17},
  };
  auto check = [](const Expectation& e, Word attribute, std::span<const Word> input_attributes) {
    std::vector<AttributeValuePair> inputs;
    for (std::size_t i = 0; i < input_attributes.size(); ++i) {
      inputs.push_back({input_attributes[i], e.inputs[i]});
    }
    SCOPED_TRACE(describe(std::span(e.inputs, input_attributes.size())));
    AttributeValuePair conclusion{attribute, {}};
    EXPECT_EQ(derive_conclusion(conclusion, inputs), e.frame);
    EXPECT_EQ(conclusion.value, Value(e.conclusion));
  };
  const Word first_inputs[] = {effect, recovery, stamina};
  const Word second_inputs[] = {side_effects, conclusion_1};
  for (const Expectation& e : first) check(e, conclusion_1, first_inputs);
  for (const Expectation& e : second) check(e, conclusion_2, second_inputs);
}

// The consultation's own record feeds both searches, the second reading the first's result.
TEST(Inference, RecordOrderFeedsBothDerivations) {
  ConsultationAnswers answers = fresh_consultation_answers();
  answers[0].value = down;
  answers[1].value = down;
  answers[2].value = down;
  answers[3].value = low;
  EXPECT_EQ(derive_conclusion(answers[4], std::span(answers).subspan(0, 3)), 2);
  EXPECT_EQ(derive_conclusion(answers[5], std::span(answers).subspan(3, 2)), 12);
  EXPECT_EQ(answers[4].value, Value(medium));
  EXPECT_EQ(answers[5].value, Value(direction_1));
}

// No frame: a value outside the lists, inputs fewer or more than the conditions, a wrong
// conclusion attribute. The value stays unset.
TEST(Inference, SearchesThatFindNothing) {
  struct Case {
    const char* name;
    Word attribute;
    std::vector<AttributeValuePair> inputs;
  };
  const Case cases[] = {
      {"value outside the lists", conclusion_1, {{effect, low}, {recovery, up}, {stamina, up}}},
      {"too few inputs", conclusion_1, {{effect, up}, {recovery, up}}},
      {"too many inputs",
       conclusion_2,
       {{side_effects, low}, {conclusion_1, medium}, {stamina, up}}},
      {"compound in the other order",
       conclusion_2,
       {{side_effects, Value(medium, low)}, {conclusion_1, medium}}},
      {"not a conclusion", effect, {{effect, up}, {recovery, up}, {stamina, up}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AttributeValuePair conclusion{c.attribute, {}};
    EXPECT_EQ(derive_conclusion(conclusion, c.inputs), std::nullopt);
    EXPECT_FALSE(conclusion.value.has_value());
  }
}

// Inputs are paired with conditions by position; the attribute words are not looked at.
TEST(Inference, ConditionsArePairedByPosition) {
  const DrugFrame& frame5 = frame_table()[4];
  std::vector<AttributeValuePair> swapped{{stamina, down}, {effect, up}, {recovery, up}};
  EXPECT_TRUE(conditions_hold(swapped, frame5.conditions()));
}

// Where two frames hold, the earlier one gives the conclusion.
TEST(Inference, EarlierFrameWins) {
  const DrugFrame frames[] = {
      frame_table()[11],  // conclusion_2 direction_1 for (low, medium|grade_3)
      {conclusion_2, direction_4, frame_table()[11].condition_list, 2},
  };
  AttributeValuePair conclusion{conclusion_2, {}};
  std::vector<AttributeValuePair> inputs{{side_effects, low}, {conclusion_1, medium}};
  EXPECT_EQ(derive_conclusion(conclusion, inputs, frames), 1);
  EXPECT_EQ(conclusion.value, Value(direction_1));
}

}  // namespace
}  // namespace bpconsult
