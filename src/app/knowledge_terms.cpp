// SPDX-License-Identifier: MIT
#include "app/knowledge_terms.h"

#include "app/value_format.h"
#include "app/vocabulary.h"
#include "console/reader/syntax_error.h"

namespace bpconsult {
namespace {

// Turns the knowledge into clause text in one pass over the questions, then the conclusions, the
// frames and the advice, all added to one string, so the order of the loops is the order of the
// output. A value is held as a value index within an attribute; pair_text looks both up and joins
// name, separator and value for the clauses that speak of one value of an attribute.
std::string pair_text(const Knowledge& knowledge, AttributeIndex attribute, ValueIndex value) {
  return word_text(knowledge.attribute(attribute).name) + " " +
         std::string(sjis_text(Word::pair_separator)) + " " +
         file_text(knowledge.value(attribute, value).to_term());
}

}  // namespace

std::string knowledge_terms(const Knowledge& knowledge) {
  std::string out;
  // Adds the closing full stop and line end, so callers pass the bare clause.
  const auto line = [&out](const std::string& clause) { out += clause + ".\n"; };
  // The label clauses of an attribute's values, after its other clauses.
  const auto labels = [&](AttributeIndex attribute) {
    const Attribute& named = knowledge.attribute(attribute);
    for (ValueIndex v = 0; v < named.values.size(); ++v) {
      // A value without a label gets no clause; v still counts it, so the later indexes stay
      // right.
      if (named.values[v].label.empty()) continue;
      line("label(" + pair_text(knowledge, attribute, v) + ", " +
           quoted_text(named.values[v].label) + ")");
    }
  };
  for (AttributeIndex q = 0; q < knowledge.question_count(); ++q) {
    const Attribute& question = knowledge.attribute(q);
    const std::string name = word_text(question.name);
    line("question(" + name + ", " + quoted_text(question.question) + ")");
    for (const AttributeValue& answer : question.values) {
      line("answer(" + name + ", " + file_text(answer.value.to_term()) + ", " +
           quoted_text(answer.description) + ")");
    }
    labels(q);
    out += '\n';
  }
  for (std::size_t k = 0; k < knowledge.conclusion_count(); ++k) {
    // k counts conclusions while c is the attribute index, which pair_text and labels need.
    const AttributeIndex c = knowledge.conclusion(k);
    const Attribute& conclusion = knowledge.attribute(c);
    std::string values;
    for (const AttributeValue& v : conclusion.values) {
      // The comma goes before a value when something is already there: two values a and b give "a,
      // b".
      values += (values.empty() ? "" : ", ") + file_text(v.value.to_term());
    }
    line("conclusion(" + word_text(conclusion.name) + ", [" + values + "])");
    for (ValueIndex v = 0; v < conclusion.values.size(); ++v) {
      if (conclusion.values[v].short_text.empty()) continue;
      line("short(" + pair_text(knowledge, c, v) + ", " +
           quoted_text(conclusion.values[v].short_text) + ")");
    }
    labels(c);
  }
  out += '\n';
  for (const Frame& frame : knowledge.frames()) {
    std::string conditions;
    for (const Condition& condition : frame.conditions) {
      std::string allowed;
      for (ValueIndex value : condition.allowed) {
        // The allowed indexes belong to the condition's own attribute, not to the frame's
        // conclusion, so they are looked up there.
        allowed += (allowed.empty() ? "" : ", ") +
                   file_text(knowledge.value(condition.attribute, value).to_term());
      }
      conditions += (conditions.empty() ? "" : ", ") +
                    word_text(knowledge.attribute(condition.attribute).name) + " " +
                    std::string(sjis_text(Word::pair_separator)) + " [" + allowed + "]";
    }
    // A frame without conditions still gets its list, written as [].
    line("frame(" + pair_text(knowledge, frame.conclusion, frame.value) + ", [" + conditions +
         "])");
  }
  out += '\n';
  for (const Advice& advice : knowledge.advice()) {
    line("advice(" + pair_text(knowledge, advice.attribute, advice.value) + ", " +
         quoted_text(advice.text) + ")");
  }
  return out;
}

}  // namespace bpconsult
