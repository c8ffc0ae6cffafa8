// SPDX-License-Identifier: MIT
#include "console/reader/tokenizer.h"

#include <cstdlib>
#include <limits>

#include "console/reader/char_class.h"

namespace bpconsult {
namespace {

Token faulty(SyntaxErrorNumber error) {
  Token token;
  token.kind = TokenKind::kFaulty;
  token.error = error;
  return token;
}

Token make(TokenKind kind, std::string text) {
  Token token;
  token.kind = kind;
  token.text = std::move(text);
  return token;
}

int hex_value(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool is_exponent_letter(int c) {
  return c == 'e' || c == 'E';
}

}  // namespace

int Tokenizer::get() {
  std::optional<std::uint8_t> c = input_.take();
  if (!c) {
    ended_ = true;
    return kNoChar;
  }
  return *c;
}

int Tokenizer::look() {
  std::optional<std::uint8_t> c = input_.peek();
  if (!c) {
    ended_ = true;
    return kNoChar;
  }
  return *c;
}

std::optional<Token> Tokenizer::next() {
  Token token = scan();
  if (ended_) return std::nullopt;
  return token;
}

Token Tokenizer::scan() {
  bool after_layout = false;
  for (;;) {
    int c = look();
    if (c == kNoChar) return {};
    if (c == kCtrlZ) {
      get();
      return end_token(TokenKind::kEndOfFile);
    }
    if (is_layout(static_cast<std::uint8_t>(c)) || next_is_lone_lead()) {
      get();
      after_layout = true;
      continue;
    }
    if (c == '%') {
      skip_line_comment();
      after_layout = true;
      continue;
    }
    const std::size_t start = input_.taken();
    get();
    if (c == '/' && look() == '*') {
      get();
      skip_block_comment();
      after_layout = true;
      continue;
    }
    Token token = scan_from(c);
    token.after_layout = after_layout;
    token.start = start;
    return token;
  }
}

Token Tokenizer::scan_from(int c) {
  auto byte = static_cast<std::uint8_t>(c);
  switch (char_class(byte)) {
    case CharClass::kLower:
    case CharClass::kLead:
      return name(TokenKind::kWord, c);
    case CharClass::kUpper:
      return name(TokenKind::kVariable, c);
    case CharClass::kDigit:
      return number(c);
    case CharClass::kSymbol:
      if (c == '.') {
        int after = look();
        if (after == kNoChar || is_layout(static_cast<std::uint8_t>(after))) {
          return end_token(TokenKind::kEnd);
        }
      }
      return symbol_word(c);
    case CharClass::kSolo:
      if (c == '!' && look() == ']') {
        get();
        return make(TokenKind::kCloseBracket, "!]");
      }
      return make(TokenKind::kWord, std::string(1, static_cast<char>(c)));
    case CharClass::kPunctuation:
      if (c == '[' && look() == '!') {
        get();
        return make(TokenKind::kOpenBracket, "[!");
      }
      return make(TokenKind::kPunctuation, std::string(1, static_cast<char>(c)));
    case CharClass::kQuote:
    case CharClass::kLayout:   // scan() takes layout and comments before a token begins,
    case CharClass::kComment:  // so only a quote character comes this far
      break;
  }
  switch (c) {
    case '\'':
      return quoted_word();
    case '"':
      return quoted_text(TokenKind::kCodes, '"', false);
    case '$':
      return quoted_text(TokenKind::kString, '$', true);
    case '~':
      return reference();
    default:  // the backquote and "#"
      return character_code();
  }
}

// The end token, and after it the layout of the same line: up to and including an LF, but
// never past what is buffered and never over a Ctrl+Z, which is left for the next read.
Token Tokenizer::end_token(TokenKind kind) {
  consume_layout_after_end();
  return make(kind, ".");
}

void Tokenizer::consume_layout_after_end() {
  for (;;) {
    std::optional<std::uint8_t> c = input_.peek_buffered();
    if (!c || *c == kCtrlZ || !is_layout(*c)) return;
    input_.take_buffered();
    if (*c == '\n') return;
  }
}

// A trail byte always stands in the same line as its lead byte (a line ends with CR LF), so
// the buffer holds it when there is one.
bool Tokenizer::trail_follows(std::size_t ahead) const {
  std::optional<std::uint8_t> c = input_.peek_buffered(ahead);
  return c && is_trail_byte(*c);
}

bool Tokenizer::next_is_lone_lead() const {
  std::optional<std::uint8_t> c = input_.peek_buffered();
  return c && is_lead_byte(*c) && !trail_follows(1);
}

void Tokenizer::append_byte(std::string& text, int byte, std::size_t limit, bool& over) {
  if (text.size() < limit) {
    text += static_cast<char>(byte);
  } else {
    over = true;
  }
}

void Tokenizer::append_character(std::string& text, int c, std::size_t limit, bool& over) {
  append_byte(text, c, limit, over);
  if (is_lead_byte(static_cast<std::uint8_t>(c)) && trail_follows()) {
    append_byte(text, get(), limit, over);
  }
}

std::string Tokenizer::run(int first, bool (*continues)(std::uint8_t), bool& over) {
  std::string text;
  append_character(text, first, kMaxNameBytes, over);
  for (int c = look();
       c != kNoChar && continues(static_cast<std::uint8_t>(c)) && !next_is_lone_lead();
       c = look()) {
    get();
    append_character(text, c, kMaxNameBytes, over);
  }
  return text;
}

Token Tokenizer::name(TokenKind kind, int first) {
  bool over = false;
  std::string text = run(first, continues_name, over);
  if (over) return faulty(SyntaxErrorNumber::kNameTooLong);
  if (kind == TokenKind::kWord && look() == '(') {
    get();
    kind = TokenKind::kFunctor;
  }
  return make(kind, std::move(text));
}

// A run of symbol characters: a word, never a functor.
Token Tokenizer::symbol_word(int first) {
  bool over = false;
  std::string text = run(first, is_symbol, over);
  if (over) return faulty(SyntaxErrorNumber::kNameTooLong);
  return make(TokenKind::kWord, std::move(text));
}

// 'name' with '' for a quote and backquote escapes; it may span lines. Directly before "("
// it is a functor like any other word.
Token Tokenizer::quoted_word() {
  Token token = quoted_text(TokenKind::kWord, '\'', true);
  if (token.kind == TokenKind::kWord && token.text.size() > kMaxNameBytes) {
    return faulty(SyntaxErrorNumber::kNameTooLong);
  }
  if (token.kind == TokenKind::kWord && look() == '(') {
    get();
    token.kind = TokenKind::kFunctor;
  }
  return token;
}

// The bytes up to the closing quote; a doubled quote stands for one. The text is kept to
// the work space; what goes beyond it is read to the end and reported as error 2.
Token Tokenizer::quoted_text(TokenKind kind, char quote, bool escapes) {
  std::string text;
  bool over = false;
  for (;;) {
    int c = get();
    if (c == kNoChar) return {};
    if (c == quote) {
      if (look() != quote) break;
      get();
      append_byte(text, c, kWorkSpaceBytes, over);
    } else if (c == '`' && escapes) {
      // The bytes of an escape are whole already: a lead byte among them takes no trail
      // byte from what follows.
      for (char byte : escape())
        append_byte(text, static_cast<std::uint8_t>(byte), kWorkSpaceBytes, over);
    } else {
      append_character(text, c, kWorkSpaceBytes, over);
    }
  }
  if (over) return faulty(SyntaxErrorNumber::kNameTooLong);
  return make(kind, std::move(text));
}

// `t is a tab, `n is CR LF, ` and decimal digits the byte of that value (one blank after
// the digits is dropped), ` and any other character that character.
std::string Tokenizer::escape() {
  int c = get();
  if (c == kNoChar) return {};
  if (c == 't') return "\t";
  if (c == 'n') return "\r\n";
  if (is_digit(static_cast<std::uint8_t>(c))) {
    int value = c - '0';
    for (int d = look(); d != kNoChar && is_digit(static_cast<std::uint8_t>(d)); d = look()) {
      get();
      value = (value * 10 + (d - '0')) % 256;
    }
    if (look() == ' ') get();
    return std::string(1, static_cast<char>(value));
  }
  std::string bytes(1, static_cast<char>(c));
  if (is_lead_byte(static_cast<std::uint8_t>(c)) && trail_follows()) {
    bytes += static_cast<char>(get());
  }
  return bytes;
}

// digits ["." digits] [("e" | "E") ["+" | "-"] digits]; the point belongs to the number
// only when a digit or an exponent letter follows it.
Token Tokenizer::number(int first) {
  std::string text;
  std::size_t length = 0;
  auto add = [&](int c) {
    if (++length <= kMaxNumberChars) text += static_cast<char>(c);
  };
  auto add_digits = [&] {
    bool any = false;
    for (int c = look(); c != kNoChar && is_digit(static_cast<std::uint8_t>(c)); c = look()) {
      add(get());
      any = true;
    }
    return any;
  };
  add(first);
  add_digits();
  bool integral = true;
  bool malformed = false;
  if (look() == '.') {
    std::optional<std::uint8_t> after = input_.peek_buffered(1);
    if (after && (is_digit(*after) || is_exponent_letter(*after))) {
      add(get());
      add_digits();
      integral = false;
    }
  }
  if (is_exponent_letter(look())) {
    add(get());
    if (look() == '+' || look() == '-') add(get());
    if (!add_digits()) malformed = true;
    integral = false;
  }
  if (malformed || length > kMaxNumberChars) return faulty(SyntaxErrorNumber::kNumber);
  if (integral) {
    std::int64_t value = 0;
    for (char digit : text) {
      value = value * 10 + (digit - '0');
      if (value > std::numeric_limits<std::int32_t>::max()) break;
    }
    if (value <= std::numeric_limits<std::int32_t>::max()) {
      Token token = make(TokenKind::kInteger, std::move(text));
      token.integer = value;
      return token;
    }
  }
  Token token = make(TokenKind::kReal, std::move(text));
  token.real = std::strtod(token.text.c_str(), nullptr);
  return token;
}

// ` or # and one character: its code, lead byte x 256 + trail byte for a double-byte one
// (a lead byte without a trail byte is a byte of its own).
Token Tokenizer::character_code() {
  int c = get();
  if (c == kNoChar) return {};
  std::int64_t code = c;
  if (is_lead_byte(static_cast<std::uint8_t>(c)) && trail_follows()) {
    code = code * 256 + get();
  }
  Token token = make(TokenKind::kInteger, std::to_string(code));
  token.integer = code;
  return token;
}

// "~" and eight hexadecimal digits; fewer is error 4.
Token Tokenizer::reference() {
  std::string digits;
  std::int64_t value = 0;
  while (digits.size() < 8) {
    int c = look();
    int v = hex_value(c);
    if (v < 0) return faulty(SyntaxErrorNumber::kReference);
    get();
    digits += static_cast<char>(c);
    value = value * 16 + v;
  }
  Token token = make(TokenKind::kReference, "~" + digits);
  token.integer = value;
  return token;
}

void Tokenizer::skip_line_comment() {
  for (int c = get(); c != kNoChar && c != '\n'; c = get()) {
  }
}

void Tokenizer::skip_block_comment() {
  for (int c = get(); c != kNoChar; c = get()) {
    if (c == '*' && look() == '/') {
      get();
      return;
    }
  }
}

}  // namespace bpconsult
