// SPDX-License-Identifier: MIT
#include "console/term/term_writer.h"

#include <gtest/gtest.h>

namespace bpconsult {
namespace {

Term w(const char* name) {
  return Term::word(name);
}
// The arguments are taken by value so that a caller can move a deep term in. Their number matters
// as much as the name: "-" with two is written infix, with one prefix, and with three as a plain
// functional term.
Term c(const char* functor, std::vector<Term> args) {
  return Term::compound(functor, std::move(args));
}

// The text form of each kind of term, with the priorities that call for parentheses.
TEST(TermWriter, TextForms) {
  struct Case {
    const char* name;
    Term term;
    std::string text;
  };
  // The expected texts are exact, blanks included. With yfx, the left operand may have the
  // operator's own priority but the right one must be lower, so a - b - c stands bare while a - (b
  // - c) keeps its parentheses; xfy is the mirror image, and xfx parenthesizes equal priority on
  // either side. A variable number is padded to four hex digits, so 0x2a gives _002A.
  const Case cases[] = {
      {"word", w("up"), "up"},
      {"word with quote and capital", w("It's"), "It's"},
      {"empty list", Term::empty_list(), "[]"},
      {"integer", Term::integer(42), "42"},
      {"negative integer", Term::integer(-7), "-7"},
      {"smallest integer", Term::integer(INT32_MIN), "-2147483648"},
      {"real", Term::real(2.5), "2.5"},
      {"whole real", Term::real(3.0), "3.0"},
      {"string", Term::string("a b"), "a b"},
      {"end of file", Term::end_of_file(), "end_of_file"},
      {"variable", Term::variable(0x2a), "_002A"},
      {"variable hex upper case", Term::variable(0xbeef), "_BEEF"},
      {"infix", c("-", {w("low"), w("medium")}), "low - medium"},
      {"pair", c("=", {w("effect"), c("-", {w("low"), w("medium")})}), "effect = low - medium"},
      {"prefix", c("-", {w("a")}), "- a"},
      {"prefix word operator", c("\\+", {w("a")}), "\\+ a"},
      {"functional", c("f", {w("a"), Term::integer(1), w("b")}), "f(a,1,b)"},
      {"operator name with three args", c("-", {w("a"), w("b"), w("c")}), "-(a,b,c)"},
      {"yfx left nests without parentheses", c("-", {c("-", {w("a"), w("b")}), w("c")}),
       "a - b - c"},
      {"yfx right needs parentheses", c("-", {w("a"), c("-", {w("b"), w("c")})}), "a - (b - c)"},
      {"lower priority inside", c("*", {c("+", {w("a"), w("b")}), w("c")}), "(a + b) * c"},
      {"higher priority inside", c("+", {c("*", {w("a"), w("b")}), w("c")}), "a * b + c"},
      {"xfx both sides", c("=", {c("=", {w("a"), w("b")}), w("c")}), "(a = b) = c"},
      {"xfy right", c("^", {w("a"), c("^", {w("b"), w("c")})}), "a ^ b ^ c"},
      {"comma inside argument", c("f", {c(",", {w("a"), w("b")})}), "f((a , b))"},
      {"comma at top", c(",", {w("a"), w("b")}), "a , b"},
      {"clause neck in list", Term::list({c(":-", {w("a"), w("b")})}), "[(a :- b)]"},
      {"list", Term::list({w("a"), Term::integer(1)}), "[a,1]"},
      {"list with tail", Term::list({w("a")}, Term::variable(1)), "[a|_0001]"},
      {"tail list merged", Term::list({w("a")}, Term::list({w("b")})), "[a,b]"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // No table is passed here, so these texts rest on the default operators.
    EXPECT_EQ(term_text(k.term), k.text);
  }
}

// Postfix operators are written after their operand; this table has one of its own.
TEST(TermWriter, PostfixOperator) {
  OperatorTable table({{"!!", 200, OperatorType::kXf}, {"+", 500, OperatorType::kYfx}});
  EXPECT_EQ(term_text(c("!!", {w("a")}), table), "a !!");
  // An xf operand must be below the operator's 200; "+" at 500 is not, hence the parentheses,
  // while the plain word above needs none.
  EXPECT_EQ(term_text(c("!!", {c("+", {w("a"), w("b")})}), table), "(a + b) !!");
}

// Parts below the thirtieth level of nesting are written as "...".
TEST(TermWriter, DepthLimit) {
  auto nest = [](int levels) {
    Term t = w("x");
    for (int i = 0; i < levels; ++i) {
      // Braces would copy the whole term on each round, which makes building 100000 levels
      // quadratic; push_back lets it be moved.
      std::vector<Term> args;
      args.push_back(std::move(t));
      t = c("f", std::move(args));
    }
    return t;
  };
  // For example, expected(2, "x") is "f(f(x))".
  auto expected = [](int fs, const char* inner) {
    std::string s;
    for (int i = 0; i < fs; ++i) s += "f(";
    s += inner;
    s += std::string(static_cast<std::size_t>(fs), ')');
    return s;
  };
  EXPECT_EQ(term_text(nest(29)), expected(29, "x"));
  // With 30 functors around it even the single word x is replaced, whereas under 29 it is still
  // written.
  EXPECT_EQ(term_text(nest(30)), expected(30, "..."));
  // The text stops growing at the limit, so this far deeper term gives the same result as 30
  // levels.
  EXPECT_EQ(term_text(nest(100000)), expected(30, "..."));
}

}  // namespace
}  // namespace bpconsult
