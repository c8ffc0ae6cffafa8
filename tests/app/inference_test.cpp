// SPDX-License-Identifier: MIT
#include "app/inference.h"

#include <gtest/gtest.h>

#include "console/term/term_writer.h"
#include "support/expected_inference.h"

namespace bpconsult {
namespace {

using enum Word;
using Answers = ConsultationAnswers;

std::string describe(std::span<const Value> values) {
  std::string s;
  for (const Value& v : values) s += std::string(s.empty() ? "" : ", ") + term_text(v.to_term());
  return s;
}

std::string describe(std::initializer_list<Value> values) {
  return describe(std::span<const Value>(values.begin(), values.size()));
}

std::string describe(const std::optional<Value>& value) {
  return value ? term_text(value->to_term()) : "unset";
}

// Every combination of answers against the two grids: the conclusion and the frame number.
TEST(Inference, AllCombinationsMatchTheGrids) {
  for (const testing::ExpectedFirst& e : testing::kFirst) {
    SCOPED_TRACE(describe({e.effect, e.recovery, e.stamina}));
    Answers answers;
    answers.effect.value = e.effect;
    answers.recovery.value = e.recovery;
    answers.stamina.value = e.stamina;
    EXPECT_EQ(derive_conclusion(answers, &Answers::conclusion_1), e.frame);
    EXPECT_EQ(answers.conclusion_1.value, Value(e.conclusion));
  }
  for (const testing::ExpectedSecond& e : testing::kSecond) {
    SCOPED_TRACE(describe({e.side_effects, e.conclusion_1}));
    Answers answers;
    answers.side_effects.value = e.side_effects;
    answers.conclusion_1.value = e.conclusion_1;
    EXPECT_EQ(derive_conclusion(answers, &Answers::conclusion_2), e.frame);
    EXPECT_EQ(answers.conclusion_2.value, Value(e.conclusion));
  }
}

// The trace of a search: the frames of its conclusion from the first on, each tried frame
// with the first condition that failed, up to the one that held, which is the frame of the
// grids. The failed conditions are worked out by hand from the frames.
TEST(Inference, TraceNamesEachFrameTriedAndItsFirstFailedCondition) {
  struct Case {
    std::vector<Value> inputs;        // effect, recovery, stamina; or side_effects, conclusion_1
    std::vector<std::size_t> failed;  // for each frame tried before the one that held
  };
  const Case cases[] = {
      {{up, down, unch}, {0, 0, 0, 0, 0}},
      {{unch, up, up}, {0, 0, 0, 0, 0, 0, 1, 1, 1, 2}},
      {{down, unch, down}, {1, 1, 2}},
      {{down, down, down}, {2}},
      {{down, down, up}, {}},
      {{kMediumHigh, grade_1}, {0, 0, 0, 0}},
      {{low, grade_1}, {1}},
      {{kLowMedium, grade_1}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(describe(c.inputs));
    Answers answers;
    const bool first = c.inputs.size() == 3;
    if (first) {
      answers.effect.value = c.inputs[0];
      answers.recovery.value = c.inputs[1];
      answers.stamina.value = c.inputs[2];
    } else {
      answers.side_effects.value = c.inputs[0];
      answers.conclusion_1.value = c.inputs[1];
    }
    SearchTrace trace;
    const RecordPair conclusion = first ? &Answers::conclusion_1 : &Answers::conclusion_2;
    const std::optional<int> held = derive_conclusion(answers, conclusion, frame_table(), &trace);
    ASSERT_TRUE(held.has_value());
    ASSERT_EQ(trace.size(), c.failed.size() + 1);
    const int first_frame = first ? 1 : 12;
    for (std::size_t i = 0; i < trace.size(); ++i) {
      SCOPED_TRACE("frame " + std::to_string(trace[i].frame));
      EXPECT_EQ(trace[i].frame, first_frame + static_cast<int>(i));
      const bool last = i + 1 == trace.size();
      EXPECT_EQ(trace[i].check.holds, last);
      EXPECT_EQ(trace[i].check.first_failed,
                last ? std::nullopt : std::optional<std::size_t>(c.failed[i]));
    }
    EXPECT_EQ(trace.back().frame, *held);
  }
}

// Both searches of a consultation recorded: each the frames of its own conclusion, the first
// from frame 1 to the frame of the first grid, the second from frame 12 to that of the second.
TEST(Inference, TraceOfBothConclusions) {
  for (const testing::ExpectedFirst& e : testing::kFirst) {
    for (const Value& side_effects : {Value(low), kLowMedium, kMediumHigh, Value(high)}) {
      SCOPED_TRACE(describe({e.effect, e.recovery, e.stamina, side_effects}));
      Answers answers;
      answers.effect.value = e.effect;
      answers.recovery.value = e.recovery;
      answers.stamina.value = e.stamina;
      answers.side_effects.value = side_effects;
      InferenceTrace trace;
      ASSERT_TRUE(derive_conclusions(answers, &trace));
      const testing::ExpectedSecond& second = testing::expected_second(side_effects, e.conclusion);
      ASSERT_FALSE(trace[0].empty());
      ASSERT_FALSE(trace[1].empty());
      EXPECT_EQ(trace[0].front().frame, 1);
      EXPECT_EQ(trace[0].back().frame, e.frame);
      EXPECT_EQ(trace[0].size(), static_cast<std::size_t>(e.frame));
      EXPECT_EQ(trace[1].front().frame, 12);
      EXPECT_EQ(trace[1].back().frame, second.frame);
      EXPECT_EQ(trace[1].size(), static_cast<std::size_t>(second.frame - 11));
      EXPECT_EQ(answers.conclusion_2.value, Value(second.conclusion));
    }
  }
}

// A frame that cannot be checked names no condition; an unset input is the one that fails.
TEST(Inference, CheckOfAFrameThatCannotHold) {
  const DrugFrame& frame_3 = frame_table()[2];  // (down, unch, up)
  const RecordPair two[] = {&Answers::effect, &Answers::recovery};
  const DrugFrame fewer_inputs{conclusion_1, medium, two, frame_3.condition_list, 3};
  Answers answers;
  answers.effect.value = down;
  answers.stamina.value = up;
  EXPECT_EQ(check_conditions(frame_3, answers).first_failed, 1u);
  answers.recovery.value = unch;
  EXPECT_TRUE(check_conditions(frame_3, answers).holds);
  const ConditionCheck mismatch = check_conditions(fewer_inputs, answers);
  EXPECT_FALSE(mismatch.holds);
  EXPECT_EQ(mismatch.first_failed, std::nullopt);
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
