// SPDX-License-Identifier: MIT
#include "app/decision_table.h"

#include <gtest/gtest.h>

#include "support/expected_inference.h"
#include "support/sjis.h"

namespace bpconsult {
namespace {

using testing::answer;
using namespace testing;  // the built-in places: effect, grade_1, direction_1, ...

// A condition on a question, its answers as typed.
Condition on(AttributeIndex question, std::initializer_list<std::string_view> typed) {
  Condition condition{question, {}};
  for (std::string_view t : typed) condition.allowed.push_back(answer(question, t));
  return condition;
}

// The built-in questions and conclusions with other frames.
Knowledge with_frames(std::vector<Frame> frames) {
  const Knowledge& built_in = built_in_knowledge();
  return {built_in.attributes(), built_in.question_count(), std::move(frames), built_in.advice()};
}

const RecordSlot kEffect{false, effect};
const RecordSlot kRecovery{false, recovery};
const RecordSlot kStamina{false, stamina};
const RecordSlot kStage{true, 0};

const std::initializer_list<std::string_view> kAnySideEffects = {"low", "low-medium", "medium-high",
                                                                 "high"};

// The built-in table: every cell of each grid holds the grids' frame; no gap, no overlap,
// every frame reached; the conditions that allow every value; the regions where an answer
// matters nowhere.
TEST(DecisionTable, BuiltIn) {
  const AnswerSpace space(built_in_knowledge());
  const std::vector<DecisionTable> tables = decision_tables(space);
  ASSERT_EQ(tables.size(), 2U);
  ASSERT_EQ(tables[0].cells.size(), 27U);
  ASSERT_EQ(tables[1].cells.size(), 12U);
  for (const ExpectedFirst& e : kFirst) {
    const TableCell cell{answer(effect, e.effect), answer(recovery, e.recovery),
                         answer(stamina, e.stamina)};
    const auto at = std::find(tables[0].cells.begin(), tables[0].cells.end(), cell);
    ASSERT_NE(at, tables[0].cells.end());
    EXPECT_EQ(tables[0].frames[at - tables[0].cells.begin()], e.frame);
  }
  for (const ExpectedSecond& e : kSecond) {
    const TableCell cell{answer(side_effects, e.side_effects), e.conclusion_1};
    const auto at = std::find(tables[1].cells.begin(), tables[1].cells.end(), cell);
    ASSERT_NE(at, tables[1].cells.end());
    EXPECT_EQ(tables[1].frames[at - tables[1].cells.begin()], e.frame);
  }
  const TableChecks checks = check_tables(space, tables);
  EXPECT_TRUE(checks.gaps.empty());
  EXPECT_TRUE(checks.overlaps.empty());
  EXPECT_TRUE(checks.unreached.empty());
  EXPECT_EQ(checks.allow_all, (std::vector<LooseCondition>{{5, kStamina},
                                                           {6, kRecovery},
                                                           {6, kStamina},
                                                           {7, kStamina},
                                                           {16, kStage},
                                                           {17, kStage}}));
  ASSERT_EQ(checks.idle.size(), 3U);
  EXPECT_EQ(checks.idle[0].slot, kEffect);
  EXPECT_EQ(checks.idle[0].value, answer(effect, "up"));
  EXPECT_EQ(checks.idle[0].idle, (std::vector<RecordSlot>{kRecovery, kStamina}));
  EXPECT_EQ(checks.idle[1].value, answer(side_effects, "medium-high"));
  EXPECT_EQ(checks.idle[2].value, answer(side_effects, "high"));
  EXPECT_EQ(checks.idle[2].idle, std::vector<RecordSlot>{kStage});
}

// Synthetic tables over effect and recovery, and over the side effects: each fault alone.
TEST(DecisionTable, Faults) {
  const std::initializer_list<std::string_view> any = {"up", "unch", "down"};
  const Frame every_direction{conclusion_2, direction_1, {on(side_effects, kAnySideEffects)}};
  // effect down and recovery down is covered by no frame.
  const Knowledge gap = with_frames({
      {conclusion_1, grade_1, {on(effect, {"up", "unch"}), on(recovery, any)}},
      {conclusion_1, medium, {on(effect, {"down"}), on(recovery, {"up", "unch"})}},
      every_direction,
  });
  // Frame 2 (effect up or down, recovery up) holds where frame 1 already holds, and frame 3
  // where frame 2 does.
  const Knowledge overlap = with_frames({
      {conclusion_1, grade_1, {on(effect, {"up", "unch"}), on(recovery, any)}},
      {conclusion_1, medium, {on(effect, {"up", "down"}), on(recovery, {"up"})}},
      {conclusion_1, grade_3, {on(effect, {"down"}), on(recovery, any)}},
      every_direction,
  });
  // Frame 4 (high) is never reached: frame 3 takes every side effect but low before it.
  const Knowledge unreached = with_frames({
      {conclusion_1, grade_1, {on(effect, any), on(recovery, any)}},
      {conclusion_2, direction_1, {on(side_effects, {"low"})}},
      {conclusion_2, direction_2, {on(side_effects, {"low-medium", "medium-high", "high"})}},
      {conclusion_2, direction_4, {on(side_effects, {"high"})}},
  });
  {
    SCOPED_TRACE("gap");
    const AnswerSpace space(gap);
    const TableChecks checks = check_tables(space, decision_tables(space));
    ASSERT_EQ(checks.gaps.size(), 1U);
    EXPECT_EQ(checks.gaps[0].first, 0U);
    EXPECT_EQ(checks.gaps[0].second, (TableCell{answer(effect, "down"), answer(recovery, "down")}));
    EXPECT_TRUE(checks.overlaps.empty());
    EXPECT_TRUE(checks.unreached.empty());
    const std::string text = utf8(decision_table_text(space));
    EXPECT_NE(text.find("どの枠も成り立たない記録：効果 = down, 回復 = down\n"), std::string::npos)
        << text;
  }
  {
    SCOPED_TRACE("overlap");
    const AnswerSpace space(overlap);
    const TableChecks checks = check_tables(space, decision_tables(space));
    EXPECT_TRUE(checks.gaps.empty());
    EXPECT_EQ(checks.overlaps, (std::vector<Overlap>{{2, 1}, {3, 2}}));
    EXPECT_TRUE(checks.unreached.empty());
  }
  {
    SCOPED_TRACE("unreached");
    const AnswerSpace space(unreached);
    const TableChecks checks = check_tables(space, decision_tables(space));
    EXPECT_TRUE(checks.gaps.empty());
    EXPECT_EQ(checks.overlaps, (std::vector<Overlap>{{4, 3}}));
    EXPECT_EQ(checks.unreached, std::vector<int>{4});
    EXPECT_EQ(checks.allow_all, (std::vector<LooseCondition>{{1, kEffect}, {1, kRecovery}}));
    const std::string text = utf8(decision_table_text(space));
    EXPECT_NE(text.find("一度も成り立たない枠：枠4\n"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace bpconsult
