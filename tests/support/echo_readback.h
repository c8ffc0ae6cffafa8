// SPDX-License-Identifier: MIT
// The two things the syntax-error echo of an answer must hold, for the tests and the echo's
// fuzzer: its bytes are characters of the code page and nothing else (no control byte, no
// byte that is no character, a lead byte only with its trail byte), and read again it gives
// the tokens of the answer.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/reader/line_buffer.h"
#include "console/reader/tokenizer.h"
#include "console/screen/screen.h"
#include "console/screen/target_console.h"
#include "support/recording_output.h"
#include "support/scripted_input.h"

namespace bpconsult::testing {

// The place of the first byte of text that is not a character, or nothing.
inline std::optional<std::size_t> first_stray_byte(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (is_lead_byte(byte)) {
      if (i + 1 == text.size() || !is_trail_byte(static_cast<unsigned char>(text[i + 1]))) {
        return i;
      }
      ++i;
    } else if (byte < 0x20 || byte == 0x7F || is_non_character(byte)) {
      return i;
    }
  }
  return std::nullopt;
}

// An echo line (from its first blank to before its closing blank and CR LF) without the
// "<<" and ">>" around the marked token.
inline std::string without_marks(std::string echo) {
  const std::size_t open = echo.find("<<");
  if (open == std::string::npos) return echo;
  echo.erase(open, 2);
  const std::size_t close = echo.find(">>", open);
  if (close != std::string::npos) echo.erase(close, 2);
  return echo;
}

// A token as the echo writes it back.
struct EchoedToken {
  TokenKind kind;
  std::string text;
  bool operator==(const EchoedToken&) const = default;
  friend void PrintTo(const EchoedToken& token, std::ostream* os) {
    *os << static_cast<int>(token.kind) << ":";
    for (char c : token.text) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte >= 0x20 && byte < 0x7F) {
        *os << c;
      } else {
        *os << "\\x"
            << "0123456789ABCDEF"[byte >> 4] << "0123456789ABCDEF"[byte & 15];
      }
    }
  }
};

// Adds a token of an answer in the form the echo writes it back: a token that could not be
// formed as "..."; a double-quoted text, and the word [], as the list they stand for; an
// integer as its value.
inline void add_as_echoed(std::vector<EchoedToken>& tokens, const Token& token) {
  auto punctuation = [&](const char* c) { tokens.push_back({TokenKind::kPunctuation, c}); };
  if (token.kind == TokenKind::kFaulty) {
    tokens.push_back({TokenKind::kWord, "..."});
  } else if (token.kind == TokenKind::kCodes) {
    punctuation("[");
    for (std::size_t i = 0; i < token.text.size(); ++i) {
      if (i > 0) punctuation(",");
      tokens.push_back(
          {TokenKind::kInteger, std::to_string(static_cast<unsigned char>(token.text[i]))});
    }
    punctuation("]");
  } else if (token.kind == TokenKind::kInteger) {
    tokens.push_back({token.kind, std::to_string(token.integer)});
  } else if (token.is_word("[]")) {
    punctuation("[");
    punctuation("]");
  } else {
    tokens.push_back({token.kind, token.text});
  }
}

// The tokens of an answer up to its end (the end of input ends it as the end token would),
// as the echo writes them back.
inline std::vector<EchoedToken> as_echoed(const std::vector<Token>& answer) {
  std::vector<EchoedToken> tokens;
  for (const Token& token : answer) {
    if (token.kind == TokenKind::kEnd || token.kind == TokenKind::kEndOfFile) break;
    add_as_echoed(tokens, token);
  }
  return tokens;
}

// The tokens of the first answer in the bytes, as the echo writes them back.
inline std::vector<EchoedToken> echoed_tokens(std::string_view bytes) {
  ScriptedInput input(std::string(bytes) + "\n");
  RecordingOutput output;
  Screen screen(output);
  LineBuffer buffer(input, screen);
  Tokenizer tokenizer(buffer);
  std::vector<Token> answer;
  while (std::optional<Token> token = tokenizer.next()) {
    const bool end = token->kind == TokenKind::kEnd || token->kind == TokenKind::kEndOfFile;
    answer.push_back(std::move(*token));
    if (end) break;
  }
  return as_echoed(answer);
}

}  // namespace bpconsult::testing
