// SPDX-License-Identifier: MIT
#include "app/answer_parse.h"

#include "app/vocabulary.h"
#include "console/term/operators.h"
#include "console/term/term_writer.h"

namespace bpconsult {
namespace {

std::string_view type_name(OperatorType type) {
  switch (type) {
    case OperatorType::kXfx:
      return "xfx";
    case OperatorType::kXfy:
      return "xfy";
    case OperatorType::kYfx:
      return "yfx";
    case OperatorType::kFy:
      return "fy";
    case OperatorType::kFx:
      return "fx";
    case OperatorType::kXf:
      return "xf";
    case OperatorType::kYf:
      return "yf";
  }
  // Reached by a value that none of the cases names; answer_parse_text then writes two spaces in a
  // row between the operator and its priority.
  return "";
}

// Nested as deep as the term writer goes; deeper parts are written as "...".
std::string plain_text(const Term& term, int depth) {
  // The answer itself is depth 0, so a part at depth kMaxWriteDepth is still written and the first
  // one below it becomes "...", which also bounds the recursion.
  if (depth > kMaxWriteDepth) return "...";
  if (term.kind() != TermKind::kCompound) return term_text(term);
  // The functor goes through term_text as a word of its own, so an operator lands in front of its
  // arguments and not between them.
  std::string shown = term_text(Term::word(term.text())) + "(";
  for (std::size_t i = 0; i < term.arity(); ++i) {
    if (i > 0) shown += ", ";
    shown += plain_text(term.args()[i], depth + 1);
  }
  return shown + ")";
}

}  // namespace

std::string plain_term_text(const Term& term) {
  return plain_text(term, 0);
}

std::string answer_parse_text(const Term& answer) {
  std::string shown = term_text(answer) + " " + std::string(sjis_text(Word::trace_arrow)) + " " +
                      plain_term_text(answer);
  if (answer.kind() != TermKind::kCompound || answer.arity() > 2) return shown;
  const OperatorTable& operators = OperatorTable::standard();
  // The number of arguments picks the meaning: low - medium has two and is looked up as infix,
  // giving yfx 500, while a minus with one argument is looked up as prefix.
  const std::optional<Operator> op =
      answer.arity() == 2 ? operators.infix(answer.text()) : operators.prefix(answer.text());
  if (!op) return shown;
  return shown + std::string(sjis_text(Word::explain_record_separator)) +
         std::string(sjis_text(Word::parse_operator)) + " " + answer.text() + " " +
         std::string(type_name(op->type)) + " " + std::to_string(op->priority);
}

}  // namespace bpconsult
