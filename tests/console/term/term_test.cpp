// SPDX-License-Identifier: MIT
#include "console/term/term.h"

#include <gtest/gtest.h>

namespace bpconsult {
namespace {

Term w(const char* name) {
  return Term::word(name);
}
Term minus(Term a, Term b) {
  return Term::compound("-", {std::move(a), std::move(b)});
}
// An argument list of one, moved in (an initializer list would copy).
std::vector<Term> one(Term t) {
  std::vector<Term> args;
  args.push_back(std::move(t));
  return args;
}

// Equality: same kind and same parts; words by their bytes, case included.
TEST(Term, Equality) {
  EXPECT_EQ(w("up"), w("up"));
  EXPECT_NE(w("up"), w("Up"));
  EXPECT_EQ(minus(w("low"), w("medium")), minus(w("low"), w("medium")));
  EXPECT_NE(minus(w("low"), w("medium")), minus(w("medium"), w("low")));
  EXPECT_NE(minus(w("low"), w("medium")), w("low-medium"));
  EXPECT_NE(Term::integer(1), Term::real(1.0));
  EXPECT_NE(w("a"), Term::string("a"));
  EXPECT_NE(w("end_of_file"), Term::end_of_file());
  EXPECT_EQ(Term::variable(3), Term::variable(3));
  EXPECT_NE(Term::variable(3), Term::variable(4));
  EXPECT_NE(Term::compound("f", {w("a")}), Term::compound("g", {w("a")}));
  EXPECT_NE(Term::list({w("a")}), Term::list({w("a")}, w("b")));
  EXPECT_EQ(Term::list({}), Term::empty_list());
}

TEST(Term, Ground) {
  EXPECT_TRUE(minus(w("low"), w("medium")).is_ground());
  EXPECT_FALSE(minus(w("low"), Term::variable(1)).is_ground());
  EXPECT_FALSE(Term::list({w("a")}, Term::variable(1)).is_ground());
}

TEST(Term, CopyIsDeepAndIndependent) {
  Term original = Term::list({minus(w("a"), w("b"))}, w("t"));
  Term copy = original;
  EXPECT_EQ(copy, original);
  copy = w("other");
  EXPECT_EQ(original, Term::list({minus(w("a"), w("b"))}, w("t")));
}

// Two hundred thousand levels of nesting are copied, compared and destroyed without recursion.
TEST(Term, DeepTermsDoNotOverflowTheStack) {
  constexpr int kDepth = 200'000;
  Term a = w("x");
  Term b = w("x");
  for (int i = 0; i < kDepth; ++i) {
    a = Term::compound("f", one(std::move(a)));
    b = Term::list(one(w("e")), Term::compound("g", one(std::move(b))));
  }
  Term a_copy = a;
  EXPECT_EQ(a_copy, a);
  EXPECT_NE(a, b);
  EXPECT_TRUE(b.is_ground());
}

}  // namespace
}  // namespace bpconsult
