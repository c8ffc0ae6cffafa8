// SPDX-License-Identifier: MIT
#include "console/reader/term_parser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/reader/char_class.h"
#include "console/screen/screen.h"
#include "support/recording_output.h"
#include "support/scripted_input.h"

namespace bpconsult {
namespace {

using testing::RecordingOutput;
using testing::ScriptedInput;

// A term in plain functional notation, so that the test sees its structure: names that
// are no plain words in quotes, reals with "r", variables as _0, _1, ... counted from the
// first variable of the answer, lists as [a,b|T].
std::string canonical(const Term& term, std::uint32_t first_variable) {
  auto name = [](const std::string& text) {
    return is_plain_word(text) || text == "[]" ? text : "'" + text + "'";
  };
  switch (term.kind()) {
    case TermKind::kWord:
      return name(term.text());
    case TermKind::kInteger:
      return std::to_string(term.integer_value());
    case TermKind::kReal: {
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "r%g", term.real_value());
      return buffer;
    }
    case TermKind::kString:
      return "$" + term.text() + "$";
    case TermKind::kVariable:
      return std::string("_").append(std::to_string(term.variable_id() - first_variable));
    case TermKind::kEndOfFile:
      return "<end_of_file>";
    case TermKind::kCompound:
    case TermKind::kList: {
      bool list = term.kind() == TermKind::kList;
      std::string text = list ? "[" : name(term.text()) + "(";
      for (std::size_t i = 0; i < term.arity(); ++i) {
        if (i > 0) text += ',';
        text += canonical(term.args()[i], first_variable);
      }
      if (list && !term.tail().is_empty_list())
        text.append("|").append(canonical(term.tail(), first_variable));
      return text + (list ? "]" : ")");
    }
  }
  return "?";
}

// The value of the answer typed as the line, or "ERR n at k" with the index of the token
// at which the error was found.
std::string parse(const std::string& line) {
  ScriptedInput input(line + "\n");
  RecordingOutput output;
  Screen screen(output);
  LineBuffer buffer(input, screen);
  Tokenizer tokenizer(buffer);
  std::vector<Token> tokens;
  do {
    std::optional<Token> token = tokenizer.next();
    if (!token) return "<end of input>";
    tokens.push_back(std::move(*token));
  } while (tokens.back().kind != TokenKind::kEnd);
  std::uint32_t first_variable = 7;
  std::uint32_t next_variable = first_variable;
  ParseResult result = parse_answer(tokens, OperatorTable::standard(), next_variable);
  if (!result.value) {
    return "ERR " + std::to_string(static_cast<int>(result.error.number)) + " at " +
           std::to_string(result.error.token);
  }
  return canonical(*result.value, first_variable);
}

struct Case {
  std::string line;
  std::string expected;
};

void check(const Case& c) {
  SCOPED_TRACE(c.line);
  EXPECT_EQ(parse(c.line), c.expected);
}

// Atoms, numbers, compounds in functional notation, lists, {} and the bracket tokens.
TEST(TermParser, Values) {
  const Case cases[] = {
      {"up.", "up"},
      {"Up.", "_0"},
      {"_.", "_0"},
      {"f(X,Y,X,_,_).", "f(_0,_1,_0,_2,_3)"},
      {"'hello world'.", "'hello world'"},
      {"42.", "42"},
      {"#a.", "97"},
      {"2.5.", "r2.5"},
      {"2147483648.", "r2.14748e+09"},
      {"$ab$.", "$ab$"},
      {"\"ab\".", "[97,98]"},
      {"\"\".", "[]"},
      {"f(a,g(b),[c]).", "f(a,g(b),[c])"},
      {"f((a,b)).", "f(','(a,b))"},
      {"[].", "[]"},
      {"[ ].", "[]"},
      {"[a,b|c].", "[a,b|c]"},
      {"[a|[b,c]].", "[a,b,c]"},
      {"[a,(b,c)].", "[a,','(b,c)]"},
      {"{a,b}.", "'{}'(','(a,b))"},
      {"{}.", "'{}'"},
      {"[!a,b!].", "'[!!]'(a,b)"},
      {"[!!].", "'[!!]'"},
      {"~0001000A.", "'~'(1,10)"},
  };
  for (const Case& c : cases) check(c);
}

// Operators: priorities and kinds of the shared table, "," outside arguments, prefix
// operators, and "-" directly before a number.
TEST(TermParser, Operators) {
  const Case cases[] = {
      {"low-medium.", "'-'(low,medium)"},
      {"medium-high.", "'-'(medium,high)"},
      {"a-b-c.", "'-'('-'(a,b),c)"},
      {"1+2*3.", "'+'(1,'*'(2,3))"},
      {"(1+2)*3.", "'*'('+'(1,2),3)"},
      {"2^3^4.", "'^'(2,'^'(3,4))"},
      {"a,b,c.", "','(a,','(b,c))"},
      {"a:-b,c;d.", "':-'(a,';'(','(b,c),d))"},
      {"X is 7 mod 2.", "is(_0,mod(7,2))"},
      {"-1.", "-1"},
      {"-2.5.", "r-2.5"},
      {"- 1.", "'-'(1)"},
      {"-(1).", "'-'(1)"},
      {"- a.", "'-'(a)"},
      {"- - a.", "'-'('-'(a))"},
      {"a - -1.", "'-'(a,-1)"},
      {"a-1.", "'-'(a,1)"},
      {"- a + b.", "'+'('-'(a),b)"},
      {"\\+ a = b.", "'\\+'('='(a,b))"},
      {"- .", "'-'"},
      {"f(-).", "f('-')"},
      {"[-].", "['-']"},
      {"- = a.", "'='('-',a)"},
      {"= .", "'='"},
  };
  for (const Case& c : cases) check(c);
}

// Each syntax error of the parser, with the token at which it is found (the end token,
// when the error lies past the last token).
TEST(TermParser, Errors) {
  const Case cases[] = {
      {".", "ERR 1 at 0"},          {"up).", "ERR 1 at 1"},     {"up down.", "ERR 1 at 1"},
      {"a = b = c.", "ERR 1 at 3"}, {"f(a b).", "ERR 1 at 2"},  {"f(a.", "ERR 1 at 2"},
      {"f(a :- b).", "ERR 1 at 2"}, {"a + .", "ERR 1 at 2"},    {"X(a).", "ERR 1 at 1"},
      {"[a b].", "ERR 3 at 2"},     {"[a|b c].", "ERR 3 at 4"}, {"[a.", "ERR 3 at 2"},
      {"[!a b!].", "ERR 5 at 2"},   {"[!a.", "ERR 5 at 2"},     {").", "ERR 6 at 0"},
      {",a.", "ERR 6 at 0"},        {"f(|).", "ERR 6 at 1"},    {"!].", "ERR 6 at 0"},
      {"f(:- a).", "ERR 7 at 1"},   {"[?- a].", "ERR 7 at 1"},  {"{a.", "ERR 8 at 2"},
      {"{a)}.", "ERR 8 at 2"},      {"(up.", "ERR 9 at 2"},     {"(a|b).", "ERR 9 at 2"},
  };
  for (const Case& c : cases) check(c);
}

// Nesting is bounded: 255 levels inside the answer read, one more is error 2 at the token
// that would go deeper, whatever builds the nesting.
TEST(TermParser, NestingDepth) {
  auto nested = [](int levels, const std::string& open, const std::string& close) {
    std::string line;
    for (int i = 0; i < levels; ++i) line += open;
    line += "a";
    for (int i = 0; i < levels; ++i) line += close;
    return line + ".";
  };
  EXPECT_EQ(parse(nested(255, "(", ")")).substr(0, 1), "a");
  EXPECT_EQ(parse(nested(256, "(", ")")), "ERR 2 at 256");
  EXPECT_EQ(parse(nested(300, "[", "]")), "ERR 2 at 256");
  EXPECT_EQ(parse(nested(300, "f(", ")")), "ERR 2 at 256");
  EXPECT_EQ(parse(nested(300, "- ", "")), "ERR 2 at 256");
  EXPECT_EQ(parse(nested(300, "a^", "")), "ERR 2 at 512");
  // A left-associative chain is built by the loop, not by nesting.
  std::string chain = "a";
  for (int i = 0; i < 1000; ++i) chain += "-a";
  EXPECT_EQ(parse(chain + ".").substr(0, 4), "'-'(");
}

}  // namespace
}  // namespace bpconsult
