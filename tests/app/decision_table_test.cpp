// SPDX-License-Identifier: MIT
#include "app/decision_table.h"

#include <gtest/gtest.h>

#include "support/expected_inference.h"
#include "support/sjis.h"

namespace bpconsult {
namespace {

using enum Word;

// Checks how a frame list is expanded into decision tables and what the table checks report. The
// built-in frames are compared cell by cell with the expected grids, then small hand-made frame
// lists each provoke a gap, an overlap or an unreached frame. In both cases an AnswerSpace is
// built first, the tables are derived from it, and check_tables gets the two together. Cells and
// findings hold indexes into that space's listings, so the tests look the values up there before
// comparing.
constexpr RecordPair kEffectRecovery[] = {&ConsultationAnswers::effect,
                                          &ConsultationAnswers::recovery};
constexpr RecordPair kSideEffectsOnly[] = {&ConsultationAnswers::side_effects};

// The count serves as the write position, so values keep the order given; the list must fit in
// allowed.
Condition allow(std::initializer_list<Value> values) {
  Condition condition;
  for (const Value& v : values) condition.allowed[condition.count++] = v;
  return condition;
}

// Conditions pair with inputs by position: the first one restricts inputs[0], the next inputs[1].
// The inputs arrive as a span over an array the caller keeps, which is why the pair lists stand at
// namespace scope.
DrugFrame frame(Word attribute, Value value, std::span<const RecordPair> inputs,
                std::initializer_list<Condition> conditions) {
  DrugFrame f{attribute, value, inputs};
  for (const Condition& c : conditions) f.condition_list[f.condition_count++] = c;
  return f;
}

const RecordSlot kEffect{false, 0};
const RecordSlot kRecovery{false, 1};
const RecordSlot kSideEffects{false, 3};

// The built-in table: every cell of each grid holds the grids' frame; no gap, no overlap,
// every frame reached; the conditions that allow every value; the regions where an answer
// matters nowhere.
TEST(DecisionTable, BuiltIn) {
  const AnswerSpace space;
  const std::vector<DecisionTable> tables = decision_tables(space);
  ASSERT_EQ(tables.size(), 2U);
  // One cell per combination: 3 x 3 x 3 answers here, and 4 side effects x 3 stages in the second
  // table. The assertions stop the test before the loops index past a shorter table.
  ASSERT_EQ(tables[0].cells.size(), 27U);
  ASSERT_EQ(tables[1].cells.size(), 12U);
  for (std::size_t i = 0; i < 27; ++i) {
    const TableCell& cell = tables[0].cells[i];
    for (const testing::ExpectedFirst& e : testing::kFirst) {
      // Matched by value rather than position, so the grid's rows may be listed in another order
      // than the cells.
      if (space.answers(0)[cell[0]] == e.effect && space.answers(1)[cell[1]] == e.recovery &&
          space.answers(2)[cell[2]] == e.stamina) {
        EXPECT_EQ(tables[0].frames[i], e.frame) << i;
      }
    }
  }
  for (std::size_t i = 0; i < 12; ++i) {
    const TableCell& cell = tables[1].cells[i];
    // The second coordinate of a cell here indexes the first conclusion's values, not an answer
    // list.
    const Value stage = space.values(0)[cell[1]];
    for (const testing::ExpectedSecond& e : testing::kSecond) {
      if (space.answers(3)[cell[0]] == e.side_effects && Value(e.conclusion_1) == stage) {
        EXPECT_EQ(tables[1].frames[i], e.frame) << i;
      }
    }
  }
  const TableChecks checks = check_tables(space, tables);
  EXPECT_TRUE(checks.gaps.empty());
  EXPECT_TRUE(checks.overlaps.empty());
  EXPECT_TRUE(checks.unreached.empty());
  const RecordSlot stamina{false, 2};
  const RecordSlot stage{true, 0};
  // Each entry pairs a frame number with the slot it leaves open. Frame 6 leaves both recovery and
  // stamina open, which agrees with effect up making those two idle below.
  EXPECT_EQ(
      checks.allow_all,
      (std::vector<LooseCondition>{
          {5, stamina}, {6, kRecovery}, {6, stamina}, {7, stamina}, {16, stage}, {17, stage}}));
  ASSERT_EQ(checks.idle.size(), 3U);
  EXPECT_EQ(checks.idle[0].slot, kEffect);
  EXPECT_EQ(space.answers(0)[checks.idle[0].value], Value(up));
  EXPECT_EQ(checks.idle[0].idle, (std::vector<RecordSlot>{kRecovery, stamina}));
  EXPECT_EQ(space.answers(3)[checks.idle[1].value], kMediumHigh);
  EXPECT_EQ(space.answers(3)[checks.idle[2].value], Value(high));
  EXPECT_EQ(checks.idle[2].idle, std::vector<RecordSlot>{stage});
}

// Synthetic tables over effect and recovery, and over the side effects: each fault alone.
TEST(DecisionTable, Faults) {
  // effect down and recovery down is covered by no frame.
  const DrugFrame gap[] = {
      frame(conclusion_1, grade_1, kEffectRecovery, {allow({up, unch}), allow({up, unch, down})}),
      frame(conclusion_1, medium, kEffectRecovery, {allow({down}), allow({up, unch})}),
      frame(conclusion_2, direction_1, kSideEffectsOnly,
            {allow({low, kLowMedium, kMediumHigh, high})}),
  };
  // Frame 2 (effect up) holds where frame 1 (effect up, unch) already holds.
  const DrugFrame overlap[] = {
      frame(conclusion_1, grade_1, kEffectRecovery, {allow({up, unch}), allow({up, unch, down})}),
      frame(conclusion_1, medium, kEffectRecovery, {allow({up, down}), allow({up})}),
      frame(conclusion_1, grade_3, kEffectRecovery, {allow({down}), allow({up, unch, down})}),
      frame(conclusion_2, direction_1, kSideEffectsOnly,
            {allow({low, kLowMedium, kMediumHigh, high})}),
  };
  // Frame 3 (high) is never reached: frame 2 takes every side effect before it.
  const DrugFrame unreached[] = {
      frame(conclusion_1, grade_1, kEffectRecovery,
            {allow({up, unch, down}), allow({up, unch, down})}),
      frame(conclusion_2, direction_1, kSideEffectsOnly, {allow({low})}),
      frame(conclusion_2, direction_2, kSideEffectsOnly, {allow({kLowMedium, kMediumHigh, high})}),
      frame(conclusion_2, direction_4, kSideEffectsOnly, {allow({high})}),
  };
  {
    SCOPED_TRACE("gap");
    const AnswerSpace space(gap);
    const TableChecks checks = check_tables(space, decision_tables(space));
    ASSERT_EQ(checks.gaps.size(), 1U);
    // The pair is the table's index, counted from 0, and the uncovered cell.
    EXPECT_EQ(checks.gaps[0].first, 0U);
    EXPECT_EQ(space.answers(0)[checks.gaps[0].second[0]], Value(down));
    EXPECT_EQ(space.answers(1)[checks.gaps[0].second[1]], Value(down));
    EXPECT_TRUE(checks.overlaps.empty());
    EXPECT_TRUE(checks.unreached.empty());
    const std::string text = testing::utf8(decision_table_text(space));
    EXPECT_NE(text.find("どの枠も成り立たない記録：効果 = down, 回復 = down\n"), std::string::npos)
        << text;
  }
  {
    SCOPED_TRACE("overlap");
    const AnswerSpace space(overlap);
    const TableChecks checks = check_tables(space, decision_tables(space));
    EXPECT_TRUE(checks.gaps.empty());
    // Each pair names the later frame first. Frames 2 and 1 meet at effect up, recovery up; frames
    // 3 and 2 at effect down, recovery up. Frame 2 still gets that last cell and frame 3 the other
    // effect-down cells, so none is unreached.
    EXPECT_EQ(checks.overlaps, (std::vector<Overlap>{{2, 1}, {3, 2}}));
    EXPECT_TRUE(checks.unreached.empty());
  }
  {
    SCOPED_TRACE("unreached");
    const AnswerSpace space(unreached);
    const TableChecks checks = check_tables(space, decision_tables(space));
    EXPECT_TRUE(checks.gaps.empty());
    // Numbers run on across both conclusions, so the frame for high alone is 4. Its single value
    // is already taken by frame 3, which makes it both an overlap and unreached.
    EXPECT_EQ(checks.overlaps, (std::vector<Overlap>{{4, 3}}));
    EXPECT_EQ(checks.unreached, std::vector<int>{4});
    EXPECT_EQ(checks.allow_all, (std::vector<LooseCondition>{{1, kEffect}, {1, kRecovery}}));
    const std::string text = testing::utf8(decision_table_text(space));
    // The closing newline in the expected text proves that frame 4 ends the list.
    EXPECT_NE(text.find("一度も成り立たない枠：枠4\n"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace bpconsult
