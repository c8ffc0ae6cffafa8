// SPDX-License-Identifier: MIT
#include "console/reader/term_parser.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace bpconsult {
namespace {

using enum SyntaxErrorNumber;

// "," between two values, outside arguments and list elements.
constexpr Operator kComma{",", 1000, OperatorType::kXfy};

// The terms are pushed one at a time because a braced initializer list would copy them instead of
// moving them.
Term pair(std::string_view functor, Term left, Term right) {
  std::vector<Term> args;
  args.reserve(2);
  args.push_back(std::move(left));
  args.push_back(std::move(right));
  return Term::compound(functor, std::move(args));
}

Term single(std::string_view functor, Term arg) {
  std::vector<Term> args;
  args.push_back(std::move(arg));
  return Term::compound(functor, std::move(args));
}

bool is_number(const Token& token) {
  return token.kind == TokenKind::kInteger || token.kind == TokenKind::kReal;
}

// Recursive descent over one answer's tokens, with pos_ as the only cursor. The parse functions
// return true with the term in out and pos_ just past it, or false with error_ set, and callers
// hand a false straight up, so the first error found is the one reported. An object serves one
// answer, since pos_ and variables_ are not reset.
class TermParser {
 public:
  TermParser(std::span<const Token> tokens, const OperatorTable& operators,
             std::uint32_t& next_variable)
      : tokens_(tokens), operators_(operators), next_variable_(next_variable) {}

  // answer ::= value(1200) end
  ParseResult parse() {
    ParseResult result;
    Term term;
    int priority = 0;
    if (!value(kTopPriority, 1, term, priority)) {
      result.error = error_;
      return result;
    }
    // value stops without an error at a token it cannot use, so leftovers are caught here: in "a b
    // ." it returns after a, and error 1 is set at token 1.
    if (peek().kind != TokenKind::kEnd) {
      result.error = {kOperatorUse, pos_};
      return result;
    }
    result.value = std::move(term);
    return result;
  }

 private:
  const Token& peek(std::size_t ahead = 0) const {
    // Looking past the last token yields the end token again, so callers need no bounds check.
    std::size_t at = pos_ + ahead;
    return at < tokens_.size() ? tokens_[at] : tokens_.back();
  }
  // Never steps past the end token, which the token list always ends with.
  const Token& advance() {
    // The reference points into the token list, not at the cursor, so it stays valid after pos_
    // moves on.
    const Token& token = peek();
    if (token.kind != TokenKind::kEnd) ++pos_;
    return token;
  }
  bool fail(SyntaxErrorNumber number) {
    // The token at the cursor is the one marked in the report, so a caller must fail before it
    // steps over the offending token.
    error_ = {number, pos_};
    return false;
  }

  // value(max) ::= primary(max) { infix-op value(right max) | postfix-op }
  // One loop over the operators that follow: each one is taken while its priority fits max
  // and the value so far fits its left operand.
  bool value(int max, int depth, Term& out, int& priority) {
    // Operands count as nesting as well as brackets, because each right operand is read by a
    // deeper call. Operators taken one after another by the loop below stay at the same depth.
    if (depth > kMaxNesting) return fail(kNameTooLong);
    if (!primary(max, depth, out, priority)) return false;
    for (;;) {
      const Token& token = peek();
      std::optional<Operator> op;
      if (token.is_punctuation(',')) {
        op = kComma;
      } else if (token.kind == TokenKind::kWord) {
        op = operators_.infix(token.text);
        // The infix reading goes first, and the postfix one is tried only when the infix one is
        // missing or does not fit here.
        if (!op || op->priority > max || priority > op->left_max()) {
          op = operators_.postfix(token.text);
        }
      }
      // An operator that does not fit is no error yet: it is left for the caller, which may be an
      // outer loop with a higher max. This is how "," (1000) ends an argument read with max 999.
      if (!op || op->priority > max || priority > op->left_max()) return true;
      advance();
      if (op->position() == OperatorPosition::kPostfix) {
        out = single(op->name, std::move(out));
      } else {
        Term right;
        int right_priority = 0;
        // right_max decides the grouping. In "a, b, c" the comma is xfy 1000, so its right side
        // may reach 1000 and takes "b, c" whole, giving ,(a, ,(b, c)).
        if (!value(op->right_max(), depth + 1, right, right_priority)) return false;
        out = pair(op->name, std::move(out), std::move(right));
      }
      // The new term is the left operand of the next round. After an xfx operator of 700 the
      // priority is 700, above the 699 a second one allows on its left, so the two do not chain.
      priority = op->priority;
    }
  }

  // primary(max) ::= number | "-" number | string | text | reference | variable
  //                | prefix-op value(right max) | word
  //                | functor arguments | group | list | curly | bracketed
  bool primary(int max, int depth, Term& out, int& priority) {
    // Terms count as priority 0 unless word applies a prefix operator and raises it.
    priority = 0;
    const Token& token = peek();
    switch (token.kind) {
      case TokenKind::kInteger:
        advance();
        out = Term::integer(static_cast<std::int32_t>(token.integer));
        return true;
      case TokenKind::kReal:
        advance();
        out = Term::real(token.real);
        return true;
      case TokenKind::kString:
        advance();
        out = Term::string(token.text);
        return true;
      case TokenKind::kCodes:
        advance();
        out = codes(token.text);
        return true;
      case TokenKind::kReference:
        advance();
        // The high half comes first: 0x00120034 becomes ~(18, 52).
        out = pair("~", Term::integer(static_cast<std::int32_t>(token.integer >> 16)),
                   Term::integer(static_cast<std::int32_t>(token.integer & 0xFFFF)));
        return true;
      case TokenKind::kVariable:
        advance();
        out = variable(token.text);
        return true;
      case TokenKind::kWord:
        return word(max, depth, out, priority);
      case TokenKind::kFunctor:
        // The functor token already includes its "(", so one step leads to the first argument.
        advance();
        return arguments(token.text, depth, out);
      case TokenKind::kPunctuation:
        if (token.is_punctuation('(')) return group(depth, out);
        if (token.is_punctuation('[')) return list(depth, out);
        if (token.is_punctuation('{')) return curly(depth, out);
        return fail(kPunctuation);
      case TokenKind::kOpenBracket:
        return bracketed(depth, out);
      case TokenKind::kCloseBracket:
        return fail(kPunctuation);
      case TokenKind::kEnd:
      case TokenKind::kEndOfFile:
      case TokenKind::kFaulty:
        // The answer stops where a value is due: "a , ." gives error 1 at token 2, the end token.
        break;
    }
    return fail(kOperatorUse);
  }

  // word ::= "-" number | prefix-op value(right max) | name
  // "-" written directly before a number is the negative number. A prefix operator is
  // applied when a value can begin after it, and is a plain word otherwise.
  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the order of every parse function
  bool word(int max, int depth, Term& out, int& priority) {
    const Token& token = advance();
    const Token& next = peek();
    // This is reached only where a value must begin; after a complete value, the loop in value has
    // the first chance to take "-" as an infix operator. With layout before the number, "-" falls
    // through to the prefix operator lookup.
    if (token.text == "-" && is_number(next) && !next.after_layout) {
      advance();
      out = next.kind == TokenKind::kInteger
                ? Term::integer(static_cast<std::int32_t>(-next.integer))
                : Term::real(-next.real);
      return true;
    }
    std::optional<Operator> op = operators_.prefix(token.text);
    if (op && begins_value(next)) {
      if (op->priority > max) {
        // advance has already passed the operator; stepping back makes the report mark the
        // operator and not its operand.
        --pos_;
        return fail(kPriority);
      }
      Term operand;
      int operand_priority = 0;
      if (!value(op->right_max(), depth + 1, operand, operand_priority)) return false;
      out = single(token.text, std::move(operand));
      priority = op->priority;
      return true;
    }
    // An operator name used as a plain word keeps priority 0, so it fits any place: in "f(-, a)"
    // the comma cannot begin a value, and "-" becomes the first argument.
    out = Term::word(token.text);
    return true;
  }

  // Whether a value can begin at the token: an infix operator that is no prefix operator
  // cannot begin one, so "- = a" reads as =(-, a).
  bool begins_value(const Token& token) const {
    switch (token.kind) {
      case TokenKind::kEnd:
      case TokenKind::kEndOfFile:
      case TokenKind::kFaulty:
      case TokenKind::kCloseBracket:
        return false;
      case TokenKind::kPunctuation:
        return token.is_punctuation('(') || token.is_punctuation('[') || token.is_punctuation('{');
      case TokenKind::kWord:
        // A word that is both infix and prefix counts as a beginning, so a prefix operator before
        // it takes it as the start of its operand.
        return !(operators_.infix(token.text) || operators_.postfix(token.text)) ||
               operators_.prefix(token.text).has_value();
      default:
        return true;
    }
  }

  // arguments ::= value(999) { "," value(999) } ")"      (after the functor and its "(")
  bool arguments(const std::string& functor, int depth, Term& out) {
    std::vector<Term> args;
    for (;;) {
      Term arg;
      int priority = 0;
      // At least one argument is required: in "f()" the ")" reaches primary and gives error 6.
      if (!value(kArgumentPriority, depth + 1, arg, priority)) return false;
      args.push_back(std::move(arg));
      if (peek().is_punctuation(')')) break;
      if (!peek().is_punctuation(',')) return fail(kOperatorUse);
      advance();
    }
    advance();
    out = Term::compound(functor, std::move(args));
    return true;
  }

  // group ::= "(" value(1200) ")"
  bool group(int depth, Term& out) {
    advance();
    int priority = 0;
    // The inner priority stays in this local and the caller's remains 0, which lets "(a, b)" stand
    // as a single argument although its comma has priority 1000.
    if (!value(kTopPriority, depth + 1, out, priority)) return false;
    if (!peek().is_punctuation(')')) return fail(kParenthesis);
    advance();
    return true;
  }

  // list ::= "[" "]" | "[" value(999) { "," value(999) } [ "|" value(999) ] "]"
  bool list(int depth, Term& out) {
    advance();
    if (peek().is_punctuation(']')) {
      advance();
      out = Term::empty_list();
      return true;
    }
    std::vector<Term> elements;
    Term tail = Term::empty_list();
    for (;;) {
      Term element;
      int priority = 0;
      if (!value(kArgumentPriority, depth + 1, element, priority)) return false;
      elements.push_back(std::move(element));
      if (peek().is_punctuation(',')) {
        advance();
        // A comma commits to another element, so "[a,]" fails in value with error 6 at "]".
        continue;
      }
      if (peek().is_punctuation('|')) {
        advance();
        // The tail is exactly one value: in "[a|b,c]" the second comma gives error 3.
        if (!value(kArgumentPriority, depth + 1, tail, priority)) return false;
        if (!peek().is_punctuation(']')) return fail(kList);
      }
      if (!peek().is_punctuation(']')) return fail(kList);
      advance();
      out = Term::list(std::move(elements), std::move(tail));
      return true;
    }
  }

  // curly ::= "{" "}" | "{" value(1200) "}"
  bool curly(int depth, Term& out) {
    advance();
    if (peek().is_punctuation('}')) {
      advance();
      // Empty braces are a word, not a compound without arguments.
      out = Term::word("{}");
      return true;
    }
    Term inner;
    int priority = 0;
    if (!value(kTopPriority, depth + 1, inner, priority)) return false;
    if (!peek().is_punctuation('}')) return fail(kCurly);
    advance();
    out = single("{}", std::move(inner));
    return true;
  }

  // bracketed ::= "[!" "!]" | "[!" value(999) { "," value(999) } "!]"
  bool bracketed(int depth, Term& out) {
    advance();
    std::vector<Term> elements;
    while (peek().kind != TokenKind::kCloseBracket) {
      Term element;
      int priority = 0;
      if (!value(kArgumentPriority, depth + 1, element, priority)) return false;
      elements.push_back(std::move(element));
      if (peek().is_punctuation(',')) {
        advance();
      } else if (peek().kind != TokenKind::kCloseBracket) {
        // "[! a ." ends up here with error 5 at the end token.
        return fail(kBracket);
      }
    }
    advance();
    out = Term::compound("[!!]", std::move(elements));
    return true;
  }

  // A double-quoted text: the list of its byte values.
  static Term codes(const std::string& bytes) {
    std::vector<Term> elements;
    elements.reserve(bytes.size());
    // The cast keeps bytes from 80 up positive where char is signed: A1 gives 161. A double-byte
    // character gives two elements.
    for (char c : bytes) elements.push_back(Term::integer(static_cast<unsigned char>(c)));
    return Term::list(std::move(elements));
  }

  Term variable(const std::string& name) {
    // "_" never enters the map, so two of them in one answer get different numbers.
    if (name == "_") return Term::variable(next_variable_++);
    // The number offered is stored only for a new name. With the counter at 5, the names X, Y, X
    // give 5, 6, 5, and the counter ends at 7.
    auto [it, added] = variables_.try_emplace(name, next_variable_);
    if (added) ++next_variable_;
    return Term::variable(it->second);
  }

  // The tokens belong to the caller and must outlive the parser.
  std::span<const Token> tokens_;
  const OperatorTable& operators_;
  // This is the caller's own counter, so numbers used by an answer that fails are not given out
  // again.
  std::uint32_t& next_variable_;
  std::unordered_map<std::string, std::uint32_t> variables_;
  std::size_t pos_ = 0;
  SyntaxError error_;
};

}  // namespace

ParseResult parse_answer(std::span<const Token> tokens, const OperatorTable& operators,
                         std::uint32_t& next_variable) {
  // peek and advance rely on a last token that is the end token, so a list without one is refused
  // before a parser is built. The empty test must come first, as back() needs an element.
  if (tokens.empty() || tokens.back().kind != TokenKind::kEnd)
    return {std::nullopt, {kOperatorUse, 0}};
  return TermParser(tokens, operators, next_variable).parse();
}

}  // namespace bpconsult
