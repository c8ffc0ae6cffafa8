// SPDX-License-Identifier: MIT
#include "app/inference.h"

#include <gtest/gtest.h>

#include "support/expected_inference.h"

namespace bpconsult {
namespace {

using namespace testing;

const Knowledge& built_in() {
  return built_in_knowledge();
}

// Every combination of answers against the two grids: the conclusion and the frame number.
TEST(Inference, AllCombinationsMatchTheGrids) {
  for (const ExpectedFirst& e : kFirst) {
    SCOPED_TRACE(std::string(e.effect) + ", " + std::string(e.recovery) + ", " +
                 std::string(e.stamina));
    Record record = first_record(e);
    EXPECT_EQ(derive_conclusion(built_in().frames(), record, conclusion_1), e.frame);
    EXPECT_EQ(record[conclusion_1], e.conclusion);
  }
  for (const ExpectedSecond& e : kSecond) {
    SCOPED_TRACE(std::string(e.side_effects) + ", " + std::to_string(e.conclusion_1));
    Record record = record_of(
        {{side_effects, answer(side_effects, e.side_effects)}, {conclusion_1, e.conclusion_1}});
    EXPECT_EQ(derive_conclusion(built_in().frames(), record, conclusion_2), e.frame);
    EXPECT_EQ(record[conclusion_2], e.conclusion);
  }
}

// The trace of a search: the frames of its conclusion from the first on, each tried frame
// with the first condition that failed, up to the one that held, which is the frame of the
// grids. The failed conditions are worked out by hand from the frames.
TEST(Inference, TraceNamesEachFrameTriedAndItsFirstFailedCondition) {
  struct Case {
    Record record;
    AttributeIndex conclusion;
    std::vector<std::size_t> failed;  // for each frame tried before the one that held
  };
  const auto first = [](const char* e, const char* r, const char* s) {
    return record_of({{effect, answer(effect, e)},
                      {recovery, answer(recovery, r)},
                      {stamina, answer(stamina, s)}});
  };
  const auto second = [](const char* se, Stage stage) {
    return record_of({{side_effects, answer(side_effects, se)}, {conclusion_1, stage}});
  };
  const Case cases[] = {
      {first("up", "down", "unch"), conclusion_1, {0, 0, 0, 0, 0}},
      {first("unch", "up", "up"), conclusion_1, {0, 0, 0, 0, 0, 0, 1, 1, 1, 2}},
      {first("down", "unch", "down"), conclusion_1, {1, 1, 2}},
      {first("down", "down", "down"), conclusion_1, {2}},
      {first("down", "down", "up"), conclusion_1, {}},
      {second("medium-high", grade_1), conclusion_2, {0, 0, 0, 0}},
      {second("low", grade_1), conclusion_2, {1}},
      {second("low-medium", grade_1), conclusion_2, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.failed));
    Record record = c.record;
    SearchTrace trace;
    const std::optional<int> held =
        derive_conclusion(built_in().frames(), record, c.conclusion, &trace);
    ASSERT_TRUE(held.has_value());
    ASSERT_EQ(trace.size(), c.failed.size() + 1);
    const int first_frame = c.conclusion == conclusion_1 ? 1 : 12;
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
  for (const ExpectedFirst& e : kFirst) {
    for (std::string_view se : kAnswers[side_effects]) {
      SCOPED_TRACE(std::string(e.effect) + ", " + std::string(e.recovery) + ", " +
                   std::string(e.stamina) + ", " + std::string(se));
      Record record = first_record(e, se);
      InferenceTrace trace;
      ASSERT_TRUE(derive_conclusions(built_in(), record, &trace));
      const ExpectedSecond& second = expected_second(se, e.conclusion);
      ASSERT_EQ(trace.size(), 2u);
      ASSERT_FALSE(trace[0].empty());
      ASSERT_FALSE(trace[1].empty());
      EXPECT_EQ(trace[0].front().frame, 1);
      EXPECT_EQ(trace[0].back().frame, e.frame);
      EXPECT_EQ(trace[0].size(), static_cast<std::size_t>(e.frame));
      EXPECT_EQ(trace[1].front().frame, 12);
      EXPECT_EQ(trace[1].back().frame, second.frame);
      EXPECT_EQ(trace[1].size(), static_cast<std::size_t>(second.frame - 11));
      EXPECT_EQ(record[conclusion_2], second.conclusion);
    }
  }
}

// An unset input is the condition that fails.
TEST(Inference, CheckOfAFrameWithAnUnsetInput) {
  const Frame& frame_3 = built_in().frames()[2];  // (down, unch, up)
  Record record = record_of({{effect, answer(effect, "down")}, {stamina, answer(stamina, "up")}});
  EXPECT_EQ(check_conditions(frame_3, record).first_failed, 1u);
  record[recovery] = answer(recovery, "unch");
  EXPECT_TRUE(check_conditions(frame_3, record).holds);
}

// Both conclusions from the four answers of a record, the second reading the first. Each
// row gives other conclusions when any two of its answers change places, or when a
// derivation reads an attribute other than its own, so a frame or a derivation that reads
// the wrong one fails here.
TEST(Inference, RecordOrderFeedsBothDerivations) {
  struct Case {
    const char *effect, *recovery, *stamina, *side_effects;
    Stage conclusion_1;
    Direction conclusion_2;
  };
  const Case cases[] = {
      {"down", "unch", "up", "low", medium, direction_1},
      {"up", "down", "unch", "low", grade_1, direction_2},
      {"unch", "up", "down", "low-medium", grade_3, direction_2},
      {"unch", "down", "up", "low-medium", grade_1, direction_3},
      {"down", "up", "down", "high", grade_3, direction_4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.effect) + ", " + c.recovery + ", " + c.stamina + ", " +
                 c.side_effects);
    Record record = record_of({{effect, answer(effect, c.effect)},
                               {recovery, answer(recovery, c.recovery)},
                               {stamina, answer(stamina, c.stamina)},
                               {side_effects, answer(side_effects, c.side_effects)}});
    const Record asked = record;
    EXPECT_TRUE(derive_conclusions(built_in(), record));
    EXPECT_EQ(record[conclusion_1], c.conclusion_1) << shown(conclusion_1, record[conclusion_1]);
    EXPECT_EQ(record[conclusion_2], c.conclusion_2) << shown(conclusion_2, record[conclusion_2]);
    // The answers are only read.
    for (AttributeIndex q = 0; q < 4; ++q) EXPECT_EQ(record[q], asked[q]);
  }
  // The first conclusion not found: the second is not derived either, and the trace ends
  // with the search that found nothing.
  Record record = record_of({{recovery, answer(recovery, "up")},
                             {stamina, answer(stamina, "up")},
                             {side_effects, answer(side_effects, "high")}});
  InferenceTrace trace;
  EXPECT_FALSE(derive_conclusions(built_in(), record, &trace));
  EXPECT_FALSE(record[conclusion_1].has_value());
  EXPECT_FALSE(record[conclusion_2].has_value());
  EXPECT_EQ(trace.size(), 1u);
}

// No frame: a value that no answer has, an unset input, the second conclusion before the
// first, an attribute that no frame concludes. The value stays unset.
TEST(Inference, SearchesThatFindNothing) {
  struct Case {
    const char* name;
    Record record;
    AttributeIndex conclusion;
  };
  const Case cases[] = {
      {"value outside the lists",
       record_of({{effect, 7}, {recovery, answer(recovery, "unch")}, {stamina, 0}}), conclusion_1},
      {"unset input", record_of({{effect, 0}, {recovery, 0}}), conclusion_1},
      {"second conclusion before the first", record_of({{side_effects, 0}}), conclusion_2},
      {"not a conclusion", record_of({{recovery, 0}, {stamina, 0}}), effect},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Record record = c.record;
    EXPECT_EQ(derive_conclusion(built_in().frames(), record, c.conclusion), std::nullopt);
    EXPECT_EQ(record, c.record);
  }
}

// A frame reads the attributes it names, in its own order, whatever their order in the
// record.
TEST(Inference, FrameReadsItsInputsInItsOwnOrder) {
  const Frame& frame_5 = built_in().frames()[4];  // (down, up, any)
  Frame reordered = frame_5;
  std::rotate(reordered.conditions.begin(), reordered.conditions.begin() + 2,
              reordered.conditions.end());  // stamina, effect, recovery
  ASSERT_EQ(reordered.conditions[0].attribute, stamina);
  const Record record = record_of({{effect, answer(effect, "down")},
                                   {recovery, answer(recovery, "up")},
                                   {stamina, answer(stamina, "down")}});
  EXPECT_TRUE(conditions_hold(reordered, record));
  EXPECT_TRUE(conditions_hold(frame_5, record));
  // The conditions moved with their attributes: a record that fails frame 5 fails at the
  // condition on the same attribute.
  const Record other = record_of({{effect, answer(effect, "up")},
                                  {recovery, answer(recovery, "up")},
                                  {stamina, answer(stamina, "down")}});
  EXPECT_EQ(check_conditions(frame_5, other).first_failed, 0u);
  EXPECT_EQ(check_conditions(reordered, other).first_failed, 1u);
}

// Where two frames hold, the earlier one gives the conclusion.
TEST(Inference, EarlierFrameWins) {
  const Frame& frame_12 = built_in().frames()[11];  // direction_1 for (low, medium|grade_3)
  Frame later = frame_12;
  later.value = direction_4;
  const Frame frames[] = {frame_12, later};
  Record record = record_of({{side_effects, answer(side_effects, "low")}, {conclusion_1, medium}});
  EXPECT_EQ(derive_conclusion(frames, record, conclusion_2), 1);
  EXPECT_EQ(record[conclusion_2], direction_1);
}

}  // namespace
}  // namespace bpconsult
