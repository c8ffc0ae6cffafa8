// SPDX-License-Identifier: MIT
#include "app/knowledge.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "app/vocabulary.h"

namespace bpconsult {
namespace {

// Builds and indexes the knowledge, looks things up in it, and compares two of them. The
// constructor fills advice_index_ once, which lets advice_text go straight to its entry, while the
// two find methods scan in stored order. Equality works through same_frame and same_attribute
// position by position, so the same frames or allowed values in another order make a different
// knowledge. A frame's line is not compared, so where it stood in its file makes no difference.
bool same_frame(const Frame& a, const Frame& b) {
  if (a.conclusion != b.conclusion || a.value != b.value) return false;
  if (a.conditions.size() != b.conditions.size()) return false;
  for (std::size_t k = 0; k < a.conditions.size(); ++k) {
    if (a.conditions[k].attribute != b.conditions[k].attribute ||
        a.conditions[k].allowed != b.conditions[k].allowed) {
      return false;
    }
  }
  return true;
}

// The texts count as well as the terms: attributes that differ only in one value's label are
// unequal.
bool same_attribute(const Attribute& a, const Attribute& b) {
  if (a.name != b.name || a.question != b.question || a.values.size() != b.values.size()) {
    return false;
  }
  for (std::size_t k = 0; k < a.values.size(); ++k) {
    const AttributeValue& x = a.values[k];
    const AttributeValue& y = b.values[k];
    if (x.value != y.value || x.description != y.description || x.short_text != y.short_text ||
        x.label != y.label) {
      return false;
    }
  }
  return true;
}

}  // namespace

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): left then right, as the value reads
Value Value::joined(std::string_view left, std::string_view right) {
  std::vector<Term> parts;
  parts.push_back(Term::word(left));
  parts.push_back(Term::word(right));
  return Value(Term::compound("-", std::move(parts)));
}

// Compares whole terms, so a compound matches only an equal compound, not one of its words. The
// first match wins.
std::optional<ValueIndex> Attribute::find(const Term& value) const {
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (values[k].value.to_term() == value) return k;
  }
  return std::nullopt;
}

Knowledge::Knowledge(std::vector<Attribute> attributes, std::size_t question_count,
                     std::vector<Frame> frames, std::vector<Advice> advice)
    : attributes_(std::move(attributes)),
      question_count_(question_count),
      frames_(std::move(frames)),
      advice_(std::move(advice)) {
  // Sized from the members, because the parameters have already been moved from. Each attribute
  // gets one slot per value, empty until some advice claims it.
  advice_index_.resize(attributes_.size());
  for (std::size_t a = 0; a < attributes_.size(); ++a) {
    advice_index_[a].resize(attributes_[a].values.size());
  }
  for (std::size_t i = 0; i < advice_.size(); ++i) {
    // Neither index is checked here, so an entry outside the attributes or their values would
    // write out of bounds; the caller must have ruled that out.
    std::optional<std::size_t>& slot = advice_index_[advice_[i].attribute][advice_[i].value];
    // The first advice for a value wins. If entries 2 and 5 name the same value, the slot keeps 2,
    // and entry 5 is still listed by advice().
    if (!slot) slot = i;
  }
}

std::optional<AttributeIndex> Knowledge::find(std::string_view name) const {
  for (std::size_t a = 0; a < attributes_.size(); ++a) {
    if (attributes_[a].name == name) return a;
  }
  return std::nullopt;
}

const std::string* Knowledge::advice_text(AttributeIndex attribute, ValueIndex value) const {
  // The attribute is tested first, since the second test already indexes with it.
  if (attribute >= advice_index_.size() || value >= advice_index_[attribute].size()) {
    return nullptr;
  }
  const std::optional<std::size_t>& slot = advice_index_[attribute][value];
  // The pointer leads into advice_, so it must not outlive this knowledge. The index holds
  // positions rather than pointers, which keeps it valid in a copy.
  return slot ? &advice_[*slot].text : nullptr;
}

bool operator==(const Knowledge& a, const Knowledge& b) {
  // Equal sizes are settled first, because the loops below index b by a's lengths. advice_index_
  // is left out, as it follows from the attributes and the advice.
  if (a.question_count_ != b.question_count_ || a.attributes_.size() != b.attributes_.size() ||
      a.frames_.size() != b.frames_.size() || a.advice_.size() != b.advice_.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.attributes_.size(); ++i) {
    if (!same_attribute(a.attributes_[i], b.attributes_[i])) return false;
  }
  for (std::size_t i = 0; i < a.frames_.size(); ++i) {
    if (!same_frame(a.frames_[i], b.frames_[i])) return false;
  }
  for (std::size_t i = 0; i < a.advice_.size(); ++i) {
    const Advice& x = a.advice_[i];
    const Advice& y = b.advice_[i];
    if (x.attribute != y.attribute || x.value != y.value || x.text != y.text) return false;
  }
  return true;
}

Term pair_term(Term left, Term right) {
  std::vector<Term> parts;
  parts.push_back(std::move(left));
  parts.push_back(std::move(right));
  return Term::compound(sjis_text(Word::pair_separator), std::move(parts));
}

// Both indexes must be in range; neither lookup checks them.
Term pair_term(const Knowledge& knowledge, AttributeIndex attribute, ValueIndex value) {
  return pair_term(Term::word(knowledge.attribute(attribute).name),
                   knowledge.value(attribute, value).to_term());
}

}  // namespace bpconsult
