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

// A value: one word, or two words joined by the minus operator (low-medium, medium-high).
class Value {
 public:
  constexpr Value() : Value(Word::up) {}
  constexpr Value(Word word) : first_(word) {}  // NOLINT: a word is a value
  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): in writing order, as in low-medium
  constexpr Value(Word left, Word right) : first_(left), second_(right), joined_(true) {}

  // The value as the answer reader would return it: the word, or the compound -(left,right).
  Term to_term() const;
  friend constexpr bool operator==(const Value&, const Value&) = default;

 private:
  Word first_;
  Word second_ = Word::up;
  bool joined_ = false;
};

// One pair of a consultation: an attribute word and its value, unset until it is set once.
struct AttributeValuePair {
  Word attribute;
  std::optional<Value> value;
};

// The record of one consultation, always in this order: effect, recovery, stamina,
// side_effects, conclusion_1, conclusion_2.
using ConsultationAnswers = std::array<AttributeValuePair, 6>;
ConsultationAnswers fresh_consultation_answers();

struct AnswerRow {
  Word attribute;
  Word description;
  Value answer;
};

// The rows of an attribute in table order; none for an attribute that is not asked.
std::vector<AnswerRow> answer_rows(Word attribute);

// A list of allowed values, in stored order.
struct Condition {
  std::array<Value, 3> allowed{};
  std::size_t count = 0;
  std::span<const Value> values() const { return {allowed.data(), count}; }
};

struct DrugFrame {
  Word attribute;  // conclusion_1 or conclusion_2
  Value value;
  std::array<Condition, 3> condition_list{};
  std::size_t condition_count = 0;
  std::span<const Condition> conditions() const { return {condition_list.data(), condition_count}; }
};

// The 17 drug frames, in table order (frame n is element n - 1).
std::span<const DrugFrame> frame_table();

// The advice text of (attribute, value); none when the table has no such row.
std::optional<Word> advice_text(Word attribute, const Value& value);

}  // namespace bpconsult
