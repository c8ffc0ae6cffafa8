#include "app/inference.h"

#include <gtest/gtest.h>

#include "console/term/term_writer.h"

namespace bpconsult {
namespace {

using enum Word;
using Answers = ConsultationAnswers;

std::string describe(std::initializer_list<Value> values) {
  std::string s;
  for (const Value& v : values) s += std::string(s.empty() ? "" : ", ") + term_text(v.to_term());
  return s;
}

std::string describe(const std::optional<Value>& value) {
  return value ? term_text(value->to_term()) : "unset";
}

// Every combination of answers against the two grids: the conclusion and the frame number.
TEST(Inference, AllCombinationsMatchTheGrids) {
  struct First {
    Value effect, recovery, stamina;
    Word conclusion;
    int frame;
  };
  const First first[] = {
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
  for (const First& e : first) {
    SCOPED_TRACE(describe({e.effect, e.recovery, e.stamina}));
    Answers answers;
    answers.effect.value = e.effect;
    answers.recovery.value = e.recovery;
    answers.stamina.value = e.stamina;
    EXPECT_EQ(derive_conclusion(answers, &Answers::conclusion_1), e.frame);
    EXPECT_EQ(answers.conclusion_1.value, Value(e.conclusion));
  }
  struct Second {
    Value side_effects;
    Word conclusion_1;
    Word conclusion;
    int frame;
  };
  const Second second[] = {
      {low, grade_1, direction_2, 13},         {low, medium, direction_1, 12},
      {low, grade_3, direction_1, 12},         {kLowMedium, grade_1, direction_3, 15},
      {kLowMedium, medium, direction_2, 14},   {kLowMedium, grade_3, direction_2, 14},
      {kMediumHigh, grade_1, direction_3, 16}, {kMediumHigh, medium, direction_3, 16},
      {kMediumHigh, grade_3, direction_3, 16}, {high, grade_1, direction_4, 17},
      {high, medium, direction_4, 17},         {high, grade_3, direction_4, 17},
  };
  for (const Second& e : second) {
    SCOPED_TRACE(describe({e.side_effects, e.conclusion_1}));
    Answers answers;
    answers.side_effects.value = e.side_effects;
    answers.conclusion_1.value = e.conclusion_1;
    EXPECT_EQ(derive_conclusion(answers, &Answers::conclusion_2), e.frame);
    EXPECT_EQ(answers.conclusion_2.value, Value(e.conclusion));
  }
}

// Both conclusions from the four answers of a record, the second reading the first. Each
// row gives other conclusions when any two of its answers change places, or when a
// derivation reads a pair other than its own, so a frame or a derivation that reads the
// wrong pair fails here.
TEST(Inference, RecordOrderFeedsBothDerivations) {
  struct Case {
    Value effect, recovery, stamina, side_effects;
    Word conclusion_1, conclusion_2;
  };
  const Case cases[] = {
      {down, unch, up, low, medium, direction_1},
      {up, down, unch, low, grade_1, direction_2},
      {unch, up, down, kLowMedium, grade_3, direction_2},
      {unch, down, up, kLowMedium, grade_1, direction_3},
      {down, up, down, high, grade_3, direction_4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(describe({c.effect, c.recovery, c.stamina, c.side_effects}));
    Answers answers;
    answers.effect.value = c.effect;
    answers.recovery.value = c.recovery;
    answers.stamina.value = c.stamina;
    answers.side_effects.value = c.side_effects;
    EXPECT_TRUE(derive_conclusions(answers));
    EXPECT_EQ(answers.conclusion_1.value, Value(c.conclusion_1))
        << describe(answers.conclusion_1.value);
    EXPECT_EQ(answers.conclusion_2.value, Value(c.conclusion_2))
        << describe(answers.conclusion_2.value);
    // The answers are only read.
    EXPECT_EQ(answers.effect.value, c.effect);
    EXPECT_EQ(answers.side_effects.value, c.side_effects);
  }
  // The first conclusion not found: the second is not derived either.
  Answers answers;
  answers.effect.value = low;
  answers.recovery.value = up;
  answers.stamina.value = up;
  answers.side_effects.value = high;
  EXPECT_FALSE(derive_conclusions(answers));
  EXPECT_FALSE(answers.conclusion_1.value.has_value());
  EXPECT_FALSE(answers.conclusion_2.value.has_value());
}

// No frame: a value outside the lists, an unset input, a compound in the other order, a pair
// that no frame concludes, a frame reading fewer or more pairs than it has conditions. The
// value stays unset.
TEST(Inference, SearchesThatFindNothing) {
  const DrugFrame& frame_3 = frame_table()[2];  // conclusion_1 medium for (down, unch, up)
  const RecordPair two[] = {&Answers::effect, &Answers::recovery};
  const RecordPair four[] = {&Answers::effect, &Answers::recovery, &Answers::stamina,
                             &Answers::side_effects};
  const DrugFrame fewer_inputs[] = {{conclusion_1, medium, two, frame_3.condition_list, 3}};
  const DrugFrame more_inputs[] = {{conclusion_1, medium, four, frame_3.condition_list, 3}};
  struct Case {
    const char* name;
    std::optional<Value> effect, stamina, side_effects, conclusion_1;
    RecordPair conclusion;
    std::span<const DrugFrame> frames;
  };
  const Case cases[] = {
      {"value outside the lists", low, up, {}, {}, &Answers::conclusion_1, frame_table()},
      {"unset input", down, {}, {}, {}, &Answers::conclusion_1, frame_table()},
      {"compound in the other order",
       {},
       {},
       Value({.left = medium, .right = low}),
       medium,
       &Answers::conclusion_2,
       frame_table()},
      {"second conclusion before the first",
       {},
       {},
       low,
       {},
       &Answers::conclusion_2,
       frame_table()},
      {"not a conclusion", down, up, {}, {}, &Answers::effect, frame_table()},
      {"fewer inputs than conditions", down, up, {}, {}, &Answers::conclusion_1, fewer_inputs},
      {"more inputs than conditions", down, up, low, {}, &Answers::conclusion_1, more_inputs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Answers answers;
    answers.effect.value = c.effect;
    answers.recovery.value = unch;
    answers.stamina.value = c.stamina;
    answers.side_effects.value = c.side_effects;
    answers.conclusion_1.value = c.conclusion_1;
    const std::optional<Value> before = (answers.*c.conclusion).value;
    EXPECT_EQ(derive_conclusion(answers, c.conclusion, c.frames), std::nullopt);
    EXPECT_EQ((answers.*c.conclusion).value, before);
  }
  // With the inputs it names, frame 3 itself holds for these answers.
  Answers answers;
  answers.effect.value = down;
  answers.recovery.value = unch;
  answers.stamina.value = up;
  EXPECT_TRUE(conditions_hold(frame_3, answers));
}

// A frame reads the pairs it names, in its own order, whatever their order in the record.
TEST(Inference, FrameReadsItsInputsInItsOwnOrder) {
  const DrugFrame& frame_5 = frame_table()[4];  // (down, up, any)
  const RecordPair reordered[] = {&Answers::stamina, &Answers::effect, &Answers::recovery};
  const DrugFrame frame{frame_5.attribute, frame_5.value, reordered, frame_5.condition_list,
                        frame_5.condition_count};
  Answers answers;
  answers.effect.value = up;
  answers.recovery.value = unch;
  answers.stamina.value = down;
  EXPECT_TRUE(conditions_hold(frame, answers));
  EXPECT_FALSE(conditions_hold(frame_5, answers));
}

// Where two frames hold, the earlier one gives the conclusion.
TEST(Inference, EarlierFrameWins) {
  const DrugFrame& frame_12 = frame_table()[11];  // direction_1 for (low, medium|grade_3)
  const DrugFrame frames[] = {
      frame_12,
      {conclusion_2, direction_4, frame_12.inputs, frame_12.condition_list, 2},
  };
  Answers answers;
  answers.side_effects.value = low;
  answers.conclusion_1.value = medium;
  EXPECT_EQ(derive_conclusion(answers, &Answers::conclusion_2, frames), 1);
  EXPECT_EQ(answers.conclusion_2.value, Value(direction_1));
}

}  // namespace
}  // namespace bpconsult
