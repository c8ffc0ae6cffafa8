// SPDX-License-Identifier: MIT
#include "console/reader/tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen/screen.h"
#include "support/recording_output.h"
#include "support/scripted_input.h"

namespace bpconsult {
namespace {

using testing::RecordingOutput;
using testing::ScriptedInput;

// A token as kind and content: w: word, f: functor, v: variable, i: integer, r: real,
// s: string, c: double-quoted text, ref: reference, p: punctuation.
std::string describe(const Token& token) {
  switch (token.kind) {
    case TokenKind::kWord:
      return "w:" + token.text;
    case TokenKind::kFunctor:
      return "f:" + token.text;
    case TokenKind::kVariable:
      return "v:" + token.text;
    case TokenKind::kInteger:
      return "i:" + std::to_string(token.integer);
    case TokenKind::kReal:
      return "r:" + token.text;
    case TokenKind::kString:
      return "s:" + token.text;
    case TokenKind::kCodes:
      return "c:" + token.text;
    case TokenKind::kReference:
      return "ref:" + std::to_string(token.integer);
    case TokenKind::kPunctuation:
      return "p:" + token.text;
    case TokenKind::kOpenBracket:
      return "[!";
    case TokenKind::kCloseBracket:
      return "!]";
    case TokenKind::kEnd:
      return "end";
    case TokenKind::kEndOfFile:
      return "eof";
    case TokenKind::kFaulty:
      return "err" + std::to_string(static_cast<int>(*token.error));
  }
  return "?";
}

// The lines as a redirected input delivers them.
std::string script(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\n";
  return bytes;
}

// The tokens of the lines up to the first end token (or Ctrl+Z), separated by blanks;
// "<end of input>" when the lines run out first.
std::string tokenize(const std::vector<std::string>& lines) {
  ScriptedInput input(script(lines));
  RecordingOutput output;
  Screen screen(output);
  LineBuffer buffer(input, screen);
  Tokenizer tokenizer(buffer);
  std::string text;
  for (;;) {
    std::optional<Token> token = tokenizer.next();
    if (!text.empty()) text += ' ';
    if (!token) return text + "<end of input>";
    text += describe(*token);
    if (token->kind == TokenKind::kEnd || token->kind == TokenKind::kEndOfFile) return text;
  }
}

struct Case {
  std::vector<std::string> lines;
  std::string tokens;
};

void check(const Case& c) {
  std::string name;
  for (const std::string& line : c.lines) name += line + "|";
  SCOPED_TRACE(name);
  EXPECT_EQ(tokenize(c.lines), c.tokens);
}

// Words, functors, variables, symbol words, solo characters and punctuation.
TEST(Tokenizer, NamesAndPunctuation) {
  const Case cases[] = {
      {{"up."}, "w:up end"},
      {{"low-medium."}, "w:low w:- w:medium end"},
      {{"Up _ _x1."}, "v:Up v:_ v:_x1 end"},
      {{"aB_9 x."}, "w:aB_9 w:x end"},
      {{"f(a) g (b)."}, "f:f w:a p:) w:g p:( w:b p:) end"},
      {{"-(1) =.. ."}, "w:- p:( i:1 p:) w:=.. end"},
      {{"a.b."}, "w:a w:. w:b end"},
      {{"up-. x."}, "w:up w:-. w:x end"},
      {{"! ; !!."}, "w:! w:; w:! w:! end"},
      {{"[!a!] [ !]."}, "[! w:a !] p:[ !] end"},
      {{"[a,b|c]{}."}, "p:[ w:a p:, w:b p:| w:c p:] p:{ p:} end"},
      {{"\xB1\xB2 \x82\xA0\x82\xA2(x)."}, "w:\xB1\xB2 f:\x82\xA0\x82\xA2 w:x p:) end"},
      // The trail byte of a double-byte character is never read as a character of its own
      // (0x5C is "\", 0x60 the backquote; 0x80 and 0xA0 are trail bytes too).
      {{"a\x95\x5C\x88\x60\x81\x80\x81\xA0."}, "w:a\x95\x5C\x88\x60\x81\x80\x81\xA0 end"},
      // A lead byte that no trail byte follows is layout, and the byte after it is what it
      // is ("(", ESC, a blank); so are the bytes that are no character (80, A0, FD-FF).
      {{"a\x88(b) c\x81\x1B d\x9F e\xFC."}, "w:a p:( w:b p:) w:c w:d w:e end"},
      {{"A\x81\x1B"
        "7 'q\x81'(x\x80y\xA0z\xFD\xFE\xFFw)."},
       "v:A i:7 f:q\x81 w:x w:y w:z w:w p:) end"},
      {{std::string(255, 'a') + "."}, std::string("w:").append(255, 'a') + " end"},
      {{std::string(256, 'a') + " b."}, "err2 w:b end"},
      {{std::string("X").append(255, 'a') + "."}, "err2 end"},
      {{std::string(256, '+') + " ."}, "err2 end"},
  };
  for (const Case& c : cases) check(c);
}

// Quoted words, double-quoted texts, strings and character codes.
TEST(Tokenizer, QuotedTexts) {
  const Case cases[] = {
      {{"'it''s' ''."}, "w:it's w: end"},
      {{"'ab'(x)."}, "f:ab w:x p:) end"},
      {{"'a`tb`nc`65 d`'`x'."}, "w:a\tb\r\ncAd'x end"},
      {{"'a`3`4'."}, "w:a\x03\x04 end"},
      {{"'ab", "cd'."}, "w:ab\r\ncd end"},
      {{"\"hi\" \"\" \"a\"\"b\"."}, "c:hi c: c:a\"b end"},
      {{"\"a`n\"."}, "c:a`n end"},  // no escapes in a double-quoted text
      {{"$a$$b$ $x`ny$."}, "s:a$b s:x\r\ny end"},
      {{"$\x82\x60$."}, "s:\x82\x60 end"},  // 0x60 as a trail byte is no backquote
      {{"`a #b #\x82\xA0 # ."}, "i:97 i:98 i:33440 i:32 end"},
      // A lead byte pairs only with a trail byte: not with a control byte, a quote or the
      // byte after an escape, whose bytes are whole already.
      {{"'\x81\x1B"
        "c' $\x9F$ #\x81\x07 '`129 `26 c' '`129 ``n'."},
       "w:\x81\x1B"
       "c s:\x9F i:129 w:\x81\x1A"
       "c w:\x81`n end"},
      {{std::string("'").append(255, 'q').append("'.")},
       std::string("w:").append(255, 'q').append(" end")},
      {{std::string("'").append(256, 'q').append("' x.")}, "err2 w:x end"},
      {{std::string("$").append(kWorkSpaceBytes + 1, 's') + "$ x."}, "err2 w:x end"},
  };
  for (const Case& c : cases) check(c);
}

// Numbers and reference tokens.
TEST(Tokenizer, NumbersAndReferences) {
  const Case cases[] = {
      {{"12 3.5 1.5e3 2E-2 7e+1 1.e2."}, "i:12 r:3.5 r:1.5e3 r:2E-2 r:7e+1 r:1.e2 end"},
      {{"1. "}, "i:1 end"},
      {{"1."}, "i:1 end"},
      {{"1.x."}, "i:1 w:. w:x end"},
      {{"2147483647 2147483648 0002."}, "i:2147483647 r:2147483648 i:2 end"},
      {{"1e. 2."}, "err10 end"},
      {{"1.5e+ 2."}, "err10 i:2 end"},
      {{std::string(89, '1') + "."}, std::string("r:").append(89, '1') + " end"},
      {{std::string(88, '1') + "e5."}, "err10 end"},
      {{std::string(90, '1') + " x."}, "err10 w:x end"},
      {{"~0123abCD ~12 ~x."}, "ref:19114957 err4 err4 w:x end"},
      {{"~123456789."}, "ref:305419896 i:9 end"},
  };
  for (const Case& c : cases) check(c);
}

// Layout, comments, the end token and Ctrl+Z.
TEST(Tokenizer, LayoutCommentsAndEnd) {
  const Case cases[] = {
      {{"\x7F\x80\xFD\t up\xFF."}, "w:up end"},
      {{"a % to the end of the line", "b."}, "w:a w:b end"},
      {{"a /* x */ b."}, "w:a w:b end"},
      {{"a /* one", "two */ b."}, "w:a w:b end"},
      {{"a/b."}, "w:a w:/ w:b end"},
      {{"up", "."}, "w:up end"},
      {{".\t"}, "end"},
      {{"\x1A"}, "eof"},
      {{"  \x1A up."}, "eof"},
      {{"up\x1A"}, "w:up eof"},
      {{"'a\x1A'."}, "w:a\x1A end"},  // inside a token it is a character
      {{"up"}, "w:up <end of input>"},
      {{"'open"}, "<end of input>"},
      {{"/* open"}, "<end of input>"},
  };
  for (const Case& c : cases) check(c);
}

// A token records whether layout or a comment came before it: "-1" differs from "- 1".
TEST(Tokenizer, LayoutBefore) {
  ScriptedInput input("-1 - 1/**/x.\n");
  RecordingOutput output;
  Screen screen(output);
  LineBuffer buffer(input, screen);
  Tokenizer tokenizer(buffer);
  std::vector<bool> after_layout;
  for (std::optional<Token> t = tokenizer.next(); t && t->kind != TokenKind::kEnd;
       t = tokenizer.next()) {
    after_layout.push_back(t->after_layout);
  }
  EXPECT_EQ(after_layout, (std::vector<bool>{false, false, true, true, true}));
}

// After the end token the layout of the same line is consumed through its LF; the rest of
// the line stays buffered, and no line is fetched for it.
TEST(Tokenizer, EndTokenConsumesLayout) {
  struct Row {
    std::string line;
    std::string left;
  };
  const Row rows[] = {
      {"up.", ""},
      {"up.  \t ", ""},
      {"up. down.", "down.\r\n"},
      {"up.\x1A", "\x1A\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    ScriptedInput input(script({row.line, "never fetched"}));
    RecordingOutput output;
    Screen screen(output);
    LineBuffer buffer(input, screen);
    Tokenizer tokenizer(buffer);
    ASSERT_EQ(tokenizer.next()->kind, TokenKind::kWord);
    ASSERT_EQ(tokenizer.next()->kind, TokenKind::kEnd);
    std::string left;
    while (std::optional<std::uint8_t> c = buffer.take_buffered()) left += static_cast<char>(*c);
    EXPECT_EQ(left, row.left);
    EXPECT_EQ(input.line_reads(), 1);
    EXPECT_EQ(output.bytes(), "\n");  // one LF after the one fetched line
  }
}

}  // namespace
}  // namespace bpconsult
