// SPDX-License-Identifier: MIT
#include "app/knowledge.h"

#include <initializer_list>

namespace bpconsult {
namespace {

using enum Word;

// Holds the answer, frame and advice tables as constant arrays, with lookups that walk them from
// the first row. The frame table is put together at compile time by allow and frame, and static
// assertions check its length and its condition counts. frame_table and advice_table hand out
// views of the arrays, while answer_rows returns copies of the matching rows. Value::to_term and
// pair_term turn values and pairs into terms that can be written out.
constexpr AnswerRow kAnswerTable[] = {
    {recovery, recovery_up_description, up},
    {recovery, recovery_down_description, down},
    {recovery, unch_description, unch},
    {stamina, stamina_up_description, up},
    {stamina, stamina_down_description, down},
    {stamina, unch_description, unch},
    {effect, effect_up_description, up},
    {effect, unch_description, unch},
    {effect, effect_down_description, down},
    {side_effects, low_description, low},
    {side_effects, low_medium_description, kLowMedium},
    {side_effects, medium_high_description, kMediumHigh},
    {side_effects, high_description, high},
};

// Fills the slots from the front and counts them. The slots left over keep the default Value,
// which is up: allow({down}) stores down, up, up with count 1, so readers must go through values()
// and not through the whole array. A fourth value would index past the array, which stops the
// build when the constexpr frame table is evaluated.
constexpr Condition allow(std::initializer_list<Value> values) {
  Condition condition;
  for (const Value& v : values) condition.allowed[condition.count++] = v;
  return condition;
}

// The frame keeps only a view of its inputs, so the array passed in must outlive it; the two
// arrays below are static. The conditions are copied in the order given, and that order must
// follow the order of the inputs.
constexpr DrugFrame frame(Word attribute, Value value, std::span<const RecordPair> inputs,
                          std::initializer_list<Condition> conditions) {
  DrugFrame f{attribute, value, inputs};
  for (const Condition& c : conditions) f.condition_list[f.condition_count++] = c;
  return f;
}

// What the frames of each conclusion read. conclusion_2 reads conclusion_1, so it is derived
// second. The frames of each conclusion cover every combination of its inputs once.
constexpr RecordPair kEffectRecoveryStamina[] = {
    &ConsultationAnswers::effect, &ConsultationAnswers::recovery, &ConsultationAnswers::stamina};
// Side effects come first, so the first condition of frames 12 to 17 tests them and the second
// tests conclusion_1. With low and grade_1, frame 12 fails at its second condition and frame 13
// holds, giving direction_2.
constexpr RecordPair kSideEffectsConclusion1[] = {&ConsultationAnswers::side_effects,
                                                  &ConsultationAnswers::conclusion_1};

// clang-format off
constexpr DrugFrame kFrameTable[] = {
    /*  1 */ frame(conclusion_1, grade_1, kEffectRecoveryStamina, {allow({down}), allow({down}), allow({up, unch})}),
    /*  2 */ frame(conclusion_1, medium, kEffectRecoveryStamina, {allow({down}), allow({down}), allow({down})}),
    /*  3 */ frame(conclusion_1, medium, kEffectRecoveryStamina, {allow({down}), allow({unch}), allow({up})}),
    /*  4 */ frame(conclusion_1, grade_3, kEffectRecoveryStamina, {allow({down}), allow({unch}), allow({down, unch})}),
    /*  5 */ frame(conclusion_1, grade_3, kEffectRecoveryStamina, {allow({down}), allow({up}), allow({up, unch, down})}),
    /*  6 */ frame(conclusion_1, grade_1, kEffectRecoveryStamina, {allow({up}), allow({up, unch, down}), allow({up, unch, down})}),
    /*  7 */ frame(conclusion_1, grade_1, kEffectRecoveryStamina, {allow({unch}), allow({down}), allow({down, up, unch})}),
    /*  8 */ frame(conclusion_1, medium, kEffectRecoveryStamina, {allow({unch}), allow({unch}), allow({unch, down})}),
    /*  9 */ frame(conclusion_1, grade_1, kEffectRecoveryStamina, {allow({unch}), allow({unch}), allow({up})}),
    /* 10 */ frame(conclusion_1, grade_3, kEffectRecoveryStamina, {allow({unch}), allow({up}), allow({unch, down})}),
    /* 11 */ frame(conclusion_1, medium, kEffectRecoveryStamina, {allow({unch}), allow({up}), allow({up})}),
    /* 12 */ frame(conclusion_2, direction_1, kSideEffectsConclusion1, {allow({low}), allow({medium, grade_3})}),
    /* 13 */ frame(conclusion_2, direction_2, kSideEffectsConclusion1, {allow({low}), allow({grade_1})}),
    /* 14 */ frame(conclusion_2, direction_2, kSideEffectsConclusion1, {allow({kLowMedium}), allow({medium, grade_3})}),
    /* 15 */ frame(conclusion_2, direction_3, kSideEffectsConclusion1, {allow({kLowMedium}), allow({grade_1})}),
    /* 16 */ frame(conclusion_2, direction_3, kSideEffectsConclusion1, {allow({kMediumHigh}), allow({grade_1, medium, grade_3})}),
    /* 17 */ frame(conclusion_2, direction_4, kSideEffectsConclusion1, {allow({high}), allow({grade_1, medium, grade_3})}),
};
// clang-format on
static_assert(std::size(kFrameTable) == 17);

// Every frame has one condition for each pair it reads.
constexpr bool conditions_match_inputs() {
  for (const DrugFrame& f : kFrameTable) {
    if (f.inputs.size() != f.condition_count) return false;
  }
  return true;
}
// check_conditions rejects a frame whose counts differ before it compares a value, so such a frame
// could never be chosen. Here the mismatch stops the build instead.
static_assert(conditions_match_inputs());

// The same word can stand under several attributes, as up does for effect, stamina and recovery,
// so a row is identified by attribute and value together. The knowledge listing prints the rows in
// this order.
constexpr AdviceRow kAdviceTable[] = {
    {effect, down, advice_effect_down},
    {effect, up, advice_effect_up},
    {effect, unch, advice_effect_unch},
    {stamina, down, advice_stamina_down},
    {stamina, up, advice_stamina_up},
    {stamina, unch, advice_stamina_unch},
    {recovery, down, advice_recovery_down},
    {recovery, up, advice_recovery_up},
    {recovery, unch, advice_recovery_unch},
    {conclusion_1, grade_1, advice_grade_1},
    {conclusion_1, medium, advice_medium},
    {conclusion_1, grade_3, advice_grade_3},
    {side_effects, low, advice_side_effects_low},
    {side_effects, kLowMedium, advice_side_effects_low_medium},
    {side_effects, kMediumHigh, advice_side_effects_medium_high},
    {side_effects, high, advice_side_effects_high},
    {conclusion_2, direction_1, advice_direction_1},
    {conclusion_2, direction_2, advice_direction_2},
    {conclusion_2, direction_3, advice_direction_3},
    {conclusion_2, direction_4, advice_direction_4},
};

}  // namespace

// For a single word second_ is only the filler up and must not be read, hence the early return.
// kLowMedium becomes the compound -(low, medium), left word first.
Term Value::to_term() const {
  if (!joined_) return term(first_);
  std::vector<Term> parts;
  parts.push_back(term(first_));
  parts.push_back(term(second_));
  return Term::compound("-", std::move(parts));
}

// The separator's text becomes the name of a two-argument compound, with left as the first
// argument.
Term pair_term(Term left, Term right) {
  std::vector<Term> parts;
  parts.push_back(std::move(left));
  parts.push_back(std::move(right));
  return Term::compound(text(Word::pair_separator), std::move(parts));
}

// The order of the answers differs between attributes: effect gives up, unch, down, but recovery
// gives up, down, unch. Callers cannot assume that a position means the same answer everywhere.
std::vector<AnswerRow> answer_rows(Word attribute) {
  std::vector<AnswerRow> rows;
  for (const AnswerRow& row : kAnswerTable) {
    if (row.attribute == attribute) rows.push_back(row);
  }
  return rows;
}

std::span<const DrugFrame> frame_table() {
  return kFrameTable;
}

std::span<const AdviceRow> advice_table() {
  return kAdviceTable;
}

// Value equality compares both words and the joined flag, so side_effects with low finds only the
// low row and never the one for low-medium.
std::optional<Word> advice_text(Word attribute, const Value& value) {
  for (const AdviceRow& row : kAdviceTable) {
    if (row.attribute == attribute && row.value == value) return row.text;
  }
  return std::nullopt;
}

}  // namespace bpconsult
