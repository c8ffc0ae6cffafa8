// SPDX-License-Identifier: MIT
// The knowledge as data: the attributes of a consultation's record (the questions with their
// answers, then the conclusions with their values), the frames from which the conclusions are
// derived, and the advice for the values. The built-in knowledge is a file of terms in data/
// read by the same reader as a file named on the command line (app/knowledge_reader.h), so
// that both are the same kind of data. Everything is kept in the order read; the order is
// part of the knowledge.
//
// Attributes and values are named by index: an attribute by its place in attributes()
// (questions first, in the order they are asked, then the conclusions in the order they are
// derived), a value by its place in its attribute's values. The record of a consultation is
// indexed the same way.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/term/term.h"

namespace bpconsult {

// A value of an attribute: a ground term of the answer syntax, a word (up, 投薬の段階's
// values) or a compound of words (low-medium, the compound -(low, medium)). Compared as
// terms.
class Value {
 public:
  Value() = default;
  explicit Value(Term term) : term_(std::move(term)) {}
  // The word of that name (Shift-JIS).
  static Value word(std::string_view name) { return Value(Term::word(name)); }
  // The compound left-right of two words.
  static Value joined(std::string_view left, std::string_view right);

  // The value as the answer reader would return it.
  const Term& to_term() const { return term_; }
  friend bool operator==(const Value&, const Value&) = default;

 private:
  Term term_;
};

using AttributeIndex = std::size_t;  // a place in Knowledge::attributes()
using ValueIndex = std::size_t;      // a place in Attribute::values

// One value of an attribute with its texts (Shift-JIS).
struct AttributeValue {
  Value value;
  // A question's answer: its text in the list of valid answers. Empty for a conclusion.
  std::string description;
  // How a cell of the explanation screen writes the value when it is not written as the
  // value itself (a long conclusion value); empty otherwise.
  std::string short_text;
  // How this edition's own screens and listings (the explanation's value column, the
  // knowledge listing) name a value whose term the original's screens print as it is, such
  // as the conclusion value medium, which is also a word of the answers; empty: the value
  // itself.
  std::string label;
};

// An attribute of the record: a question (asked, with its answers) or a conclusion (derived
// by the frames, with the values they may conclude).
struct Attribute {
  std::string name;                    // Shift-JIS, e.g. 効果
  std::string question;                // the text of the question frame; empty for a conclusion
  std::vector<AttributeValue> values;  // in the order read: a question's valid answers in
                                       // the order the list of valid answers shows them

  bool asked() const { return !question.empty(); }
  // The index of the value equal to the term; none when the attribute has no such value.
  [[nodiscard]] std::optional<ValueIndex> find(const Term& value) const;
};

// A condition of a frame: the attribute it reads and the values it allows, in stored order.
struct Condition {
  AttributeIndex attribute = 0;
  std::vector<ValueIndex> allowed;
};

// A frame: the value it concludes for a conclusion, and its conditions in order. The frame
// holds when every condition allows the record's value of its attribute.
struct Frame {
  AttributeIndex conclusion = 0;
  ValueIndex value = 0;
  std::vector<Condition> conditions;
  int line = 0;  // where the frame stands in its file, from 1; 0 when it was built in code
};

// The advice text of one value, as the result screen shows it (Shift-JIS, with its margin).
struct Advice {
  AttributeIndex attribute = 0;
  ValueIndex value = 0;
  std::string text;
};

// The values of a consultation's record, by attribute index: none until set. A new record
// (Knowledge::new_record) has every value unset.
using Record = std::vector<std::optional<ValueIndex>>;

class Knowledge {
 public:
  Knowledge() = default;
  // The attributes are the question_count questions followed by the conclusions. Builds the
  // advice index; the reader has checked that every index is in range.
  Knowledge(std::vector<Attribute> attributes, std::size_t question_count,
            std::vector<Frame> frames, std::vector<Advice> advice);

  const std::vector<Attribute>& attributes() const { return attributes_; }
  const Attribute& attribute(AttributeIndex index) const { return attributes_[index]; }
  std::size_t question_count() const { return question_count_; }
  // The asked attributes are [0, question_count()), the conclusions the rest.
  std::size_t conclusion_count() const { return attributes_.size() - question_count_; }
  AttributeIndex conclusion(std::size_t k) const { return question_count_ + k; }
  bool is_conclusion(AttributeIndex index) const { return index >= question_count_; }
  // The attribute of that name; none when there is no such attribute.
  [[nodiscard]] std::optional<AttributeIndex> find(std::string_view name) const;
  // The value of an attribute, by index.
  const Value& value(AttributeIndex attribute, ValueIndex value) const {
    return attributes_[attribute].values[value].value;
  }

  // The frames in table order: frame n (from 1) is element n - 1.
  const std::vector<Frame>& frames() const { return frames_; }
  // The advice in table order, as the knowledge listing shows it.
  const std::vector<Advice>& advice() const { return advice_; }
  // The advice text of a value; none when the knowledge has none.
  [[nodiscard]] const std::string* advice_text(AttributeIndex attribute, ValueIndex value) const;

  // A record with every value unset.
  Record new_record() const { return Record(attributes_.size()); }

  friend bool operator==(const Knowledge& a, const Knowledge& b);

 private:
  std::vector<Attribute> attributes_;
  std::size_t question_count_ = 0;
  std::vector<Frame> frames_;
  std::vector<Advice> advice_;
  // For each attribute and value, the index in advice_ of its text, or none.
  std::vector<std::vector<std::optional<std::size_t>>> advice_index_;
};

// The term of a pair as it is written: left and right joined by the pair separator.
[[nodiscard]] Term pair_term(Term left, Term right);
// The pair of an attribute and one of its values, as a term.
[[nodiscard]] Term pair_term(const Knowledge& knowledge, AttributeIndex attribute,
                             ValueIndex value);

}  // namespace bpconsult
