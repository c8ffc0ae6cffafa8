// SPDX-License-Identifier: MIT
#include "app/value_format.h"

#include "app/vocabulary.h"
#include "console/reader/char_class.h"
#include "console/reader/syntax_error.h"
#include "console/term/operators.h"
#include "console/term/term_writer.h"

namespace bpconsult {

// Builds the text forms of values, pairs and frame numbers by layering: shown_value falls back to
// typed_text, cell_text falls back to shown_value, and the pair functions add the attribute in
// front. Terms go through the term writer except where an infix symbol operator is to stand
// without blanks, which is joined by hand. The forms for a knowledge file are built apart from
// these, since they must quote words, and file_text calls itself for nested arguments.
std::string typed_text(const Value& value) {
  const Term& t = value.to_term();
  if (t.kind() == TermKind::kCompound && t.arity() == 2 && is_symbol_word(t.text()) &&
      OperatorTable::standard().infix(t.text())) {
    return term_text(t.args()[0]) + t.text() + term_text(t.args()[1]);
  }
  return term_text(t);
}

std::string shown_value(const AttributeValue& value) {
  return value.label.empty() ? typed_text(value.value) : value.label;
}

// The shown text goes in as one word, so a label or a joined value is not taken apart as an
// operator term.
std::string shown_pair(const Knowledge& knowledge, AttributeIndex attribute, ValueIndex value) {
  return term_text(
      pair_term(Term::word(knowledge.attribute(attribute).name),
                Term::word(shown_value(knowledge.attribute(attribute).values[value]))));
}

std::string written_text(const Value& value) {
  return term_text(value.to_term());
}

std::string cell_text(const Attribute& attribute, ValueIndex value) {
  const AttributeValue& v = attribute.values[value];
  if (!v.short_text.empty()) return v.short_text;
  return shown_value(v);
}

// word_text may already have added the quotes; a second pair is avoided by looking at the first
// character.
std::string quoted_text(const std::string& text) {
  std::string written = word_text(text);
  return written.starts_with('\'') ? written : "'" + written + "'";
}

std::string file_text(const Term& value) {
  if (value.kind() != TermKind::kCompound) return word_text(value.text());
  const std::vector<Term>& args = value.args();
  // Both sides must be plain words. With a compound on the left, low-medium under a further - with
  // high comes out as '-'(low-medium, high), the inner pair joined by the recursive call.
  if (args.size() == 2 && OperatorTable::standard().infix(value.text()) &&
      args[0].kind() == TermKind::kWord && is_plain_word(args[0].text()) &&
      args[1].kind() == TermKind::kWord && is_plain_word(args[1].text()) &&
      is_symbol_word(value.text())) {
    return args[0].text() + value.text() + args[1].text();
  }
  std::string text = is_plain_word(value.text()) ? value.text() : quoted_text(value.text());
  text += '(';
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0) text += ", ";
    text += file_text(args[i]);
  }
  return text + ')';
}

std::string typed_pair(std::string_view attribute, const Value& value) {
  return std::string(attribute) + " " + std::string(sjis_text(Word::pair_separator)) + " " +
         typed_text(value);
}

std::string frame_number(int frame) {
  std::string number = std::to_string(frame);
  // The test comes before the subtraction because the size is unsigned: 7 gets one blank, 12 none,
  // and 100 keeps its three digits.
  return std::string(number.size() < 2 ? 2 - number.size() : 0, ' ') + number;
}

std::string frame_name(int frame) {
  return std::string(sjis_text(Word::frame_word)) + std::to_string(frame);
}

std::string aligned_frame_name(int frame) {
  return std::string(sjis_text(Word::frame_word)) + frame_number(frame);
}

std::string frame_list(const std::vector<int>& frames) {
  std::string shown;
  for (int frame : frames) {
    // An empty string marks the first number, which gets the frame word; later ones get the
    // separator.
    shown += shown.empty() ? std::string(sjis_text(Word::frame_word))
                           : std::string(sjis_text(Word::list_separator));
    shown += std::to_string(frame);
  }
  return shown;
}

}  // namespace bpconsult
