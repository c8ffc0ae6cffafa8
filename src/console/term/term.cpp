// SPDX-License-Identifier: MIT
#include "console/term/term.h"

#include <utility>

namespace bpconsult {

// Builds, copies, compares and frees terms, held as trees whose nodes own their children through
// args_ and, for lists, tail_. The factories start from a bare kind and fill in the fields that
// kind uses; Term::list also flattens a list tail, so equal lists have one shape and operator==
// can compare them node by node. Tree walks use explicit work lists, and both the destructor and
// move assignment rely on release_children to take the old tree apart.
Term Term::word(std::string_view name) {
  Term t(TermKind::kWord);
  t.text_ = name;
  return t;
}

Term Term::integer(std::int32_t value) {
  Term t(TermKind::kInteger);
  t.integer_ = value;
  return t;
}

Term Term::real(double value) {
  Term t(TermKind::kReal);
  t.real_ = value;
  return t;
}

Term Term::string(std::string_view bytes) {
  Term t(TermKind::kString);
  t.text_ = bytes;
  return t;
}

Term Term::variable(std::uint32_t id) {
  Term t(TermKind::kVariable);
  // The 64-bit field takes the unsigned id unchanged, so 4294967295 is stored as itself and not as
  // -1.
  t.integer_ = id;
  return t;
}

Term Term::compound(std::string_view functor, std::vector<Term> args) {
  if (args.empty()) return word(functor);
  Term t(TermKind::kCompound);
  t.text_ = functor;
  t.args_ = std::move(args);
  return t;
}

Term Term::list(std::vector<Term> elements, Term tail) {
  while (tail.kind_ == TermKind::kList) {
    for (Term& element : tail.args_) elements.push_back(std::move(element));
    // The next tail is owned by tail, and assigning to tail first releases its children. Moving it
    // into a local keeps the source alive through that assignment.
    Term next = std::move(*tail.tail_);
    tail = std::move(next);
  }
  // With no elements and [b] as the tail, the loop has already moved b across, so this returns
  // early only when the tail was not a list.
  if (elements.empty()) return tail;
  Term t(TermKind::kList);
  t.args_ = std::move(elements);
  t.tail_ = std::make_unique<Term>(std::move(tail));
  return t;
}

Term Term::list(std::vector<Term> elements) {
  return list(std::move(elements), empty_list());
}

Term Term::end_of_file() {
  Term t(TermKind::kEndOfFile);
  t.text_ = "end_of_file";
  return t;
}

Term::Term(const Term& other) : kind_(other.kind_) {
  // Copy node by node with an explicit stack of (source, destination) pairs. The
  // destination's children are sized before their addresses are taken, so they stay put.
  std::vector<std::pair<const Term*, Term*>> pending{{&other, this}};
  while (!pending.empty()) {
    auto [from, to] = pending.back();
    pending.pop_back();
    to->kind_ = from->kind_;
    to->text_ = from->text_;
    to->integer_ = from->integer_;
    to->real_ = from->real_;
    to->args_.resize(from->args_.size());
    for (std::size_t i = 0; i < from->args_.size(); ++i) {
      pending.emplace_back(&from->args_[i], &to->args_[i]);
    }
    if (from->tail_) {
      // The kind is a placeholder; the real one is copied when this pair is popped.
      to->tail_.reset(new Term(TermKind::kWord));
      pending.emplace_back(from->tail_.get(), to->tail_.get());
    }
  }
}

Term& Term::operator=(const Term& other) {
  // The copy is complete before the old children are released, so a failed copy leaves this term
  // unchanged and other may be a subterm of it.
  if (this != &other) *this = Term(other);
  return *this;
}

Term& Term::operator=(Term&& other) noexcept {
  if (this != &other) {
    // The old children go first, so other must not lie inside this term's own tree.
    release_children();
    kind_ = other.kind_;
    text_ = std::move(other.text_);
    integer_ = other.integer_;
    real_ = other.real_;
    args_ = std::move(other.args_);
    tail_ = std::move(other.tail_);
  }
  return *this;
}

Term::~Term() {
  release_children();
}

void Term::release_children() noexcept {
  // Detach the whole subtree into a flat work list, so that every destructor that runs
  // finds a node without children and never recurses.
  if (args_.empty() && !tail_) return;
  std::vector<Term> doomed = std::move(args_);
  args_.clear();
  if (tail_) doomed.push_back(std::move(*tail_));
  tail_.reset();
  while (!doomed.empty()) {
    Term last = std::move(doomed.back());
    doomed.pop_back();
    // Children move to the work list before last goes out of scope; otherwise its destructor would
    // start a nested release.
    for (Term& child : last.args_) doomed.push_back(std::move(child));
    last.args_.clear();
    if (last.tail_) {
      doomed.push_back(std::move(*last.tail_));
      last.tail_.reset();
    }
  }
}

bool Term::is_ground() const {
  std::vector<const Term*> pending{this};
  while (!pending.empty()) {
    const Term* t = pending.back();
    pending.pop_back();
    if (t->kind_ == TermKind::kVariable) return false;
    for (const Term& child : t->args_) pending.push_back(&child);
    if (t->tail_) pending.push_back(t->tail_.get());
  }
  return true;
}

bool operator==(const Term& a, const Term& b) {
  std::vector<std::pair<const Term*, const Term*>> pending{{&a, &b}};
  while (!pending.empty()) {
    auto [x, y] = pending.back();
    pending.pop_back();
    if (x->kind_ != y->kind_ || x->text_ != y->text_ || x->integer_ != y->integer_ ||
        x->args_.size() != y->args_.size()) {
      return false;
    }
    // Numeric comparison makes 0.0 equal to -0.0, while a NaN makes two terms unequal, even a term
    // and itself.
    if (x->kind_ == TermKind::kReal && !(x->real_ == y->real_)) return false;
    for (std::size_t i = 0; i < x->args_.size(); ++i)
      pending.emplace_back(&x->args_[i], &y->args_[i]);
    if (x->tail_ && y->tail_) pending.emplace_back(x->tail_.get(), y->tail_.get());
  }
  return true;
}

}  // namespace bpconsult
