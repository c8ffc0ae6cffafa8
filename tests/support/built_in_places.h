// SPDX-License-Identifier: MIT
// Names for the places of the built-in knowledge, for the tests: its attributes in record
// order, the values of its conclusions in their order, and its answers by how they are typed.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "app/built_in_knowledge.h"
#include "console/term/term_writer.h"

namespace bpconsult::testing {

// The attributes: the four questions in asking order, then the two conclusions.
enum BuiltInAttribute : AttributeIndex {
  effect,
  recovery,
  stamina,
  side_effects,
  conclusion_1,
  conclusion_2,
};
// The values of conclusion_1 (the stage) and of conclusion_2 (the direction), in the order
// their conclusion clauses give them.
enum Stage : ValueIndex { grade_1, medium, grade_3 };
enum Direction : ValueIndex { direction_1, direction_2, direction_3, direction_4 };

// A value as typed without its period: a word, or two words joined by "-".
inline Value typed_value(std::string_view typed) {
  const std::size_t minus = typed.find('-');
  if (minus == std::string_view::npos) return Value::word(typed);
  return Value::joined(typed.substr(0, minus), typed.substr(minus + 1));
}

// The place of an answer of a built-in question, by how it is typed; the number of values
// when the question has no such answer, so that a test of it fails.
inline ValueIndex answer(AttributeIndex question, std::string_view typed) {
  const Attribute& asked = built_in_knowledge().attribute(question);
  return asked.find(typed_value(typed).to_term()).value_or(asked.values.size());
}

// A record of the built-in knowledge with the given values set.
inline Record record_of(std::initializer_list<std::pair<AttributeIndex, ValueIndex>> values) {
  Record record = built_in_knowledge().new_record();
  for (const auto& [attribute, value] : values) record[attribute] = value;
  return record;
}

// A value of the record as the echo screen writes it, or "unset".
inline std::string shown(AttributeIndex attribute, const std::optional<ValueIndex>& value) {
  if (!value) return "unset";
  return term_text(built_in_knowledge().value(attribute, *value).to_term());
}

}  // namespace bpconsult::testing
