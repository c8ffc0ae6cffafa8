// SPDX-License-Identifier: MIT
// The character classes of the answer syntax, by byte value. Text is Shift-JIS: a lead byte
// and a trail byte after it are one double-byte character. A byte that is no character (80,
// A0, FD-FF) is layout, and so is a lead byte that no trail byte follows (the tokenizer
// looks at the next byte for that), so that names hold only characters.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/screen/target_console.h"

namespace bpconsult {

enum class CharClass : std::uint8_t {
  kUpper,        // A-Z and "_": starts a variable
  kLower,        // a-z and half-width katakana A1-DF: starts a word
  kDigit,        // 0-9
  kLayout,       // 00-20, 7F, 80, A0, FD-FF
  kSolo,         // "!" and ";"
  kSymbol,       // & * + - . / : < = > ? @ \ ^
  kQuote,        // " # $ ' ` ~
  kPunctuation,  // ( ) , [ ] { | }
  kComment,      // %
  kLead,         // 81-9F, E0-FC: the first byte of a double-byte character, with a trail byte
};

inline constexpr std::uint8_t kCtrlZ = 0x1A;

constexpr CharClass char_class(std::uint8_t c) {
  if (c <= 0x20 || c == 0x7F || is_non_character(c)) return CharClass::kLayout;
  if (is_lead_byte(c)) return CharClass::kLead;
  if ((c >= 'a' && c <= 'z') || c >= 0xA0) return CharClass::kLower;
  if ((c >= 'A' && c <= 'Z') || c == '_') return CharClass::kUpper;
  if (c >= '0' && c <= '9') return CharClass::kDigit;
  switch (c) {
    case '!':
    case ';':
      return CharClass::kSolo;
    case '"':
    case '#':
    case '$':
    case '\'':
    case '`':
    case '~':
      return CharClass::kQuote;
    case '(':
    case ')':
    case ',':
    case '[':
    case ']':
    case '{':
    case '|':
    case '}':
      return CharClass::kPunctuation;
    case '%':
      return CharClass::kComment;
    default:
      return CharClass::kSymbol;  // everything left in 21-7E
  }
}

constexpr bool is_layout(std::uint8_t c) {
  return char_class(c) == CharClass::kLayout;
}
constexpr bool is_symbol(std::uint8_t c) {
  return char_class(c) == CharClass::kSymbol;
}
constexpr bool is_digit(std::uint8_t c) {
  return char_class(c) == CharClass::kDigit;
}

// Bytes that continue a word or a variable name once it has begun (a lead byte only with its
// trail byte, which it brings along).
constexpr bool continues_name(std::uint8_t c) {
  CharClass k = char_class(c);
  return k == CharClass::kUpper || k == CharClass::kLower || k == CharClass::kDigit ||
         k == CharClass::kLead;
}

// True when the name reads back as one word without quotes: a lower-case letter or a
// double-byte character followed by name bytes, each lead byte with its trail byte.
constexpr bool is_plain_word(std::string_view name) {
  if (name.empty()) return false;
  auto first = static_cast<std::uint8_t>(name.front());
  if (char_class(first) != CharClass::kLower && !is_lead_byte(first)) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    auto c = static_cast<std::uint8_t>(name[i]);
    if (is_lead_byte(c)) {
      if (++i == name.size() || !is_trail_byte(static_cast<std::uint8_t>(name[i]))) return false;
    } else if (!continues_name(c)) {
      return false;
    }
  }
  return true;
}

// True when the name is a run of symbol characters.
constexpr bool is_symbol_word(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (!is_symbol(static_cast<std::uint8_t>(c))) return false;
  }
  return true;
}

}  // namespace bpconsult
