// SPDX-License-Identifier: MIT
// The drug knowledge: which answers each question accepts, the drug frames from which the
// conclusions are derived, and the advice for every value. Constant data, searched in table
// order; the order is part of the data.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "app/vocabulary.h"
#include "console/term/term.h"

namespace bpconsult {

// The two words of a compound value, named so that they cannot change places unnoticed:
// Value({.left = low, .right = medium}) is low-medium.
struct JoinedWords {
  Word left;
  Word right;
};

// A value: one word, or two words joined by the minus operator (low-medium, medium-high).
class Value {
 public:
  constexpr Value() : Value(Word::up) {}
  constexpr Value(Word word) : first_(word) {}  // NOLINT: a word is a value
  constexpr explicit Value(JoinedWords words)
      : first_(words.left), second_(words.right), joined_(true) {}

  // The value as the answer reader would return it: the word, or the compound -(left,right).
  Term to_term() const;
  friend constexpr bool operator==(const Value&, const Value&) = default;

 private:
  Word first_;
  Word second_ = Word::up;
  bool joined_ = false;
};

inline constexpr Value kLowMedium{JoinedWords{.left = Word::low, .right = Word::medium}};
inline constexpr Value kMediumHigh{JoinedWords{.left = Word::medium, .right = Word::high}};

// One pair of a consultation: an attribute word and its value, unset until it is set once.
struct AttributeValuePair {
  Word attribute;
  std::optional<Value> value;
};

// The term of a pair as it is written: left and right joined by the pair separator.
[[nodiscard]] Term pair_term(Term left, Term right);

// The record of one consultation; a new record has every value unset. Its pairs stand in
// this order, which the echo and result screens keep.
struct ConsultationAnswers {
  AttributeValuePair effect{Word::effect, {}};
  AttributeValuePair recovery{Word::recovery, {}};
  AttributeValuePair stamina{Word::stamina, {}};
  AttributeValuePair side_effects{Word::side_effects, {}};
  AttributeValuePair conclusion_1{Word::conclusion_1, {}};
  AttributeValuePair conclusion_2{Word::conclusion_2, {}};
};

// A pair of the record, named by its member: answers.*pair is the pair itself.
using RecordPair = AttributeValuePair ConsultationAnswers::*;

// The pairs that the questions set, in the order in which they are asked and echoed.
inline constexpr RecordPair kAskedPairs[] = {
    &ConsultationAnswers::effect,
    &ConsultationAnswers::recovery,
    &ConsultationAnswers::stamina,
    &ConsultationAnswers::side_effects,
};
// The pairs that the inference sets, in the order in which they are derived and echoed.
inline constexpr RecordPair kDerivedPairs[] = {
    &ConsultationAnswers::conclusion_1,
    &ConsultationAnswers::conclusion_2,
};

struct AnswerRow {
  Word attribute;
  Word description;
  Value answer;
};

// The rows of an attribute in table order; none for an attribute that is not asked.
[[nodiscard]] std::vector<AnswerRow> answer_rows(Word attribute);

// A list of allowed values, in stored order.
struct Condition {
  std::array<Value, 3> allowed{};
  std::size_t count = 0;
  std::span<const Value> values() const { return {allowed.data(), count}; }
};

// A frame names the pairs of the record that it reads, its inputs, in order: condition k
// applies to the value of input k.
struct DrugFrame {
  Word attribute;  // conclusion_1 or conclusion_2
  Value value;
  std::span<const RecordPair> inputs;
  std::array<Condition, 3> condition_list{};
  std::size_t condition_count = 0;
  std::span<const Condition> conditions() const { return {condition_list.data(), condition_count}; }
};

// The 17 drug frames, in table order (frame n is element n - 1).
std::span<const DrugFrame> frame_table();

struct AdviceRow {
  Word attribute;
  Value value;
  Word text;
};

// The advice rows, in table order: one for every value a completed consultation can hold.
std::span<const AdviceRow> advice_table();

// The advice text of (attribute, value); none when the table has no such row.
[[nodiscard]] std::optional<Word> advice_text(Word attribute, const Value& value);

}  // namespace bpconsult
