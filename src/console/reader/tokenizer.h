// SPDX-License-Identifier: MIT
// The tokens of an answer, taken one character at a time from the line buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "console/reader/line_buffer.h"
#include "console/reader/syntax_error_number.h"

namespace bpconsult {

enum class TokenKind : std::uint8_t {
  kWord,          // a lower-case word, a run of symbol characters, "!", ";" or a quoted word
  kFunctor,       // a word written directly before "(": the "(" belongs to the token
  kVariable,      // a name that starts with an upper-case letter or "_"
  kInteger,       // a number without fraction or exponent that fits in 32 bits, or a code
  kReal,          // any other number; text holds it as typed
  kString,        // the bytes of a "$" string
  kCodes,         // the bytes of a double-quoted text
  kReference,     // "~" and eight hexadecimal digits; integer holds their value
  kPunctuation,   // one of ( ) , [ ] { | }
  kOpenBracket,   // "[!"
  kCloseBracket,  // "!]"
  kEnd,           // "." before layout, and the layout consumed after it
  kEndOfFile,     // Ctrl+Z where a token may begin
  kFaulty,        // a token that could not be formed; error holds the syntax error number
};

struct Token {
  TokenKind kind = TokenKind::kEnd;
  // Name, string or text bytes, the punctuation character, or the digits as typed.
  std::string text;
  std::int64_t integer = 0;
  double real = 0.0;
  // The syntax error of a kFaulty token; nothing for any other.
  std::optional<SyntaxErrorNumber> error;
  // Layout or a comment stands between this token and the one before it.
  bool after_layout = false;
  // Where the token begins: the number of bytes the line buffer had handed out before its
  // first character (LineBuffer::taken), so that a reader of a file can name its place.
  std::size_t start = 0;

  bool is_punctuation(char c) const {
    return kind == TokenKind::kPunctuation && text.size() == 1 && text[0] == c;
  }
  bool is_word(std::string_view name) const { return kind == TokenKind::kWord && text == name; }
};

// Names (words, variables, quoted words) hold at most this many bytes; a longer one is
// error 2.
inline constexpr std::size_t kMaxNameBytes = 255;
// A number holds at most this many characters, point, exponent letter and sign included;
// a longer one is error 10.
inline constexpr std::size_t kMaxNumberChars = 89;
// The reader's work space: the bytes that the tokens of one answer may take up, texts and
// bookkeeping together. A string or text that does not fit is error 2 (kNameTooLong).
inline constexpr std::size_t kWorkSpaceBytes = std::size_t{64} * 1024;

class Tokenizer {
 public:
  explicit Tokenizer(LineBuffer& input) : input_(input) {}

  // The next token, fetching lines as needed. A token that cannot be formed is consumed
  // whole and comes back as kFaulty. Nothing at the real end of input.
  [[nodiscard]] std::optional<Token> next();

 private:
  static constexpr int kNoChar = -1;

  // The next character, or kNoChar (and ended_ set) at the real end of input.
  int get();
  int look();

  Token scan();
  Token scan_from(int c);
  Token end_token(TokenKind kind);
  Token name(TokenKind kind, int first);
  Token symbol_word(int first);
  Token quoted_word();
  Token quoted_text(TokenKind kind, char quote, bool escapes);
  Token number(int first);
  Token character_code();
  Token reference();

  // The first character and the bytes after it that `continues` accepts, kept to the
  // length of a name; over is set when there are more.
  std::string run(int first, bool (*continues)(std::uint8_t), bool& over);
  // Whether the buffered byte `ahead` places on is a trail byte.
  bool trail_follows(std::size_t ahead = 0) const;
  // Whether the next byte is a lead byte that no trail byte follows: layout, like the other
  // bytes that are no character.
  bool next_is_lone_lead() const;
  // Adds a byte to text unless text is full; over is set then.
  static void append_byte(std::string& text, int byte, std::size_t limit, bool& over);
  // Adds a character to text: the byte, and when it is a lead byte the trail byte after it,
  // if one follows.
  void append_character(std::string& text, int c, std::size_t limit, bool& over);
  // The bytes of a backquote escape, the backquote already taken.
  std::string escape();
  void skip_line_comment();
  void skip_block_comment();
  void consume_layout_after_end();

  LineBuffer& input_;
  bool ended_ = false;
};

}  // namespace bpconsult
