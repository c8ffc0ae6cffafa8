// SPDX-License-Identifier: MIT
// A value of the answer syntax: what the answer reader returns and Screen::write_term writes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bpconsult {

enum class TermKind : std::uint8_t {
  kWord,       // name bytes; "[]" is the empty list, "{}" and "!" are words too
  kInteger,    // signed 32 bits
  kReal,       // double
  kString,     // the bytes of a "$" string
  kVariable,   // an unbound value, identified by its number
  kCompound,   // functor name and one or more arguments
  kList,       // one or more elements and a tail ("[]" for a proper list)
  kEndOfFile,  // the end-of-input word end_of_file
};

// A term owns its arguments. Copying, comparing and destroying walk the tree without
// recursion, so a term of any depth is safe to handle.
class Term {
 public:
  static Term word(std::string_view name);
  static Term integer(std::int32_t value);
  static Term real(double value);
  static Term string(std::string_view bytes);
  static Term variable(std::uint32_t id);
  // A compound needs at least one argument; with none it is the plain word.
  static Term compound(std::string_view functor, std::vector<Term> args);
  // A list with no elements is its tail. A tail that is itself a list is merged into the
  // elements, so [a|[b]] and [a,b] are the same term.
  static Term list(std::vector<Term> elements, Term tail);
  static Term list(std::vector<Term> elements);
  static Term empty_list() { return word("[]"); }
  static Term end_of_file();

  Term() : Term(word("[]")) {}
  Term(const Term& other);
  Term& operator=(const Term& other);
  Term(Term&& other) noexcept = default;
  Term& operator=(Term&& other) noexcept;
  ~Term();

  TermKind kind() const { return kind_; }
  bool is_word() const { return kind_ == TermKind::kWord; }
  bool is_word(std::string_view name) const { return is_word() && text_ == name; }
  bool is_empty_list() const { return is_word("[]"); }

  // Word name, compound functor, or string bytes.
  const std::string& text() const { return text_; }
  std::int32_t integer_value() const { return static_cast<std::int32_t>(integer_); }
  double real_value() const { return real_; }
  std::uint32_t variable_id() const { return static_cast<std::uint32_t>(integer_); }

  // Compound arguments, or list elements.
  const std::vector<Term>& args() const { return args_; }
  std::size_t arity() const { return args_.size(); }
  // The tail of a list.
  const Term& tail() const { return *tail_; }

  // True when no variable occurs anywhere in the term.
  bool is_ground() const;

  friend bool operator==(const Term& a, const Term& b);

 private:
  explicit Term(TermKind kind) : kind_(kind) {}
  void release_children() noexcept;

  TermKind kind_;
  std::string text_;
  std::int64_t integer_ = 0;
  double real_ = 0.0;
  std::vector<Term> args_;
  std::unique_ptr<Term> tail_;
};

}  // namespace bpconsult
