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

// Appends text that came from the input, with every C0 control character and DEL in the
// escape form that reads back as that byte (a backquote, its decimal value and a blank), so
// that no control byte typed or read reaches the terminal as a live sequence. A Shift-JIS
// trail byte is never below 0x40 nor 0x7F, so the bytes are checked one by one.
void append_readable(std::string& text, std::string_view bytes) {
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      text += '`';
      text += std::to_string(byte);
      text += ' ';
    } else {
      text += c;
    }
  }
}

// A word as its name, in single quotes with inner quotes doubled unless it reads back
// without them.
std::string word_text(const std::string& name) {
  if (is_plain_word(name) || is_symbol_word(name) || name == "[]" || name == "!") return name;
  std::string doubled;
  for (char c : name) {
    doubled += c;
    if (c == '\'') doubled += '\'';
  }
  std::string text = "'";
  append_readable(text, doubled);
  text += '\'';
  return text;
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

std::string echo_text(const Token& token) {
  switch (token.kind) {
    case TokenKind::kWord:
      return word_text(token.text);
    case TokenKind::kFunctor: {
      std::string text;
      append_readable(text, token.text);
      text += '(';
      return text;
    }
    case TokenKind::kInteger:
      return std::to_string(token.integer);
    case TokenKind::kString: {
      std::string text = "$";
      append_readable(text, token.text);
      text += '$';
      return text;
    }
    case TokenKind::kCodes:
      return codes_text(token.text);
    case TokenKind::kEnd:
    case TokenKind::kEndOfFile:
      return ". ";
    case TokenKind::kFaulty:
      return "...";
    case TokenKind::kVariable:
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
  std::string line(text(kMessages[static_cast<std::size_t>(number) - 1]));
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
