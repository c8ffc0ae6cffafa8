// SPDX-License-Identifier: MIT
#include "console/reader/syntax_error.h"

#include <string_view>

#include "console/reader/char_class.h"
#include "console/words/console_words.h"

namespace bpconsult {
namespace {

constexpr ConsoleWord kMessages[] = {
    ConsoleWord::syntax_error_1,  ConsoleWord::syntax_error_2, ConsoleWord::syntax_error_3,
    ConsoleWord::syntax_error_4,  ConsoleWord::syntax_error_5, ConsoleWord::syntax_error_6,
    ConsoleWord::syntax_error_7,  ConsoleWord::syntax_error_8, ConsoleWord::syntax_error_9,
    ConsoleWord::syntax_error_10,
};
static_assert(std::size(kMessages) == kSyntaxErrorCount);

// Appends the bytes of a quoted word or a string between its quotes, in the form that reads
// back as those bytes: a character as it is (a lead byte together with its trail byte); the
// quote and the backquote doubled; every other byte (a C0 control, DEL, a byte that is no
// character, a lead byte without its trail byte) as a backquote, its decimal value and a
// blank. So no control byte typed or read reaches the terminal as a live sequence, and no
// lead byte pairs with a byte the echo writes after it.
void append_quoted(std::string& text, std::string_view bytes, char quote) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    auto byte = static_cast<unsigned char>(c);
    if (is_lead_byte(byte) && i + 1 < bytes.size() &&
        is_trail_byte(static_cast<unsigned char>(bytes[i + 1]))) {
      text += c;
      text += bytes[++i];
    } else if (byte < 0x20 || byte == 0x7F || is_non_character(byte) || is_lead_byte(byte)) {
      text += '`';
      text += std::to_string(byte);
      text += ' ';
    } else {
      text += c;
      if (c == quote || c == '`') text += c;
    }
  }
}

std::string quoted(std::string_view bytes, char quote) {
  std::string text(1, quote);
  append_quoted(text, bytes, quote);
  text += quote;
  return text;
}

// Whether a run of symbol characters reads back as that word: not "." alone, which before
// the blank after it is the end token, nor one that begins a comment.
bool symbol_word_reads_back(std::string_view name) {
  return is_symbol_word(name) && name != "." && !name.starts_with("/*");
}

// A double-quoted text as the list of its byte values.
std::string codes_text(const std::string& bytes) {
  if (bytes.empty()) return "[]";
  std::string text = "[";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) text += ',';
    text += std::to_string(static_cast<unsigned char>(bytes[i]));
  }
  text += ']';
  return text;
}

}  // namespace

std::string word_text(const std::string& name) {
  if (is_plain_word(name) || symbol_word_reads_back(name) || name == "[]" || name == "!") {
    return name;
  }
  return quoted(name, '\'');
}

std::string echo_text(const Token& token) {
  switch (token.kind) {
    case TokenKind::kWord:
      return word_text(token.text);
    case TokenKind::kFunctor:
      // Only a plain word is a functor without quotes: a symbol word before "(" is not one.
      return (is_plain_word(token.text) ? token.text : quoted(token.text, '\'')) + "(";
    case TokenKind::kInteger:
      return std::to_string(token.integer);
    case TokenKind::kString:
      return quoted(token.text, '$');
    case TokenKind::kCodes:
      return codes_text(token.text);
    case TokenKind::kEnd:
    case TokenKind::kEndOfFile:
      return ". ";
    case TokenKind::kFaulty:
      return "...";
    case TokenKind::kVariable:  // names hold only characters (char_class.h)
    case TokenKind::kReal:
    case TokenKind::kReference:
    case TokenKind::kPunctuation:
    case TokenKind::kOpenBracket:
    case TokenKind::kCloseBracket:
      return token.text;
  }
  return token.text;
}

std::string syntax_error_message(SyntaxErrorNumber number) {
  std::string line(sjis_text(kMessages[static_cast<std::size_t>(number) - 1]));
  line += "\r\n";
  return line;
}

std::string syntax_error_echo(std::span<const Token> tokens, std::size_t marked) {
  std::string line;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    line += ' ';
    bool mark = i == marked && tokens[i].kind != TokenKind::kEnd;
    if (mark) line += "<<";
    line += echo_text(tokens[i]);
    if (mark) line += ">>";
  }
  line += " \r\n";
  return line;
}

std::string syntax_error_report(const SyntaxError& error, std::span<const Token> tokens) {
  return syntax_error_message(error.number) + syntax_error_echo(tokens, error.token);
}

}  // namespace bpconsult
