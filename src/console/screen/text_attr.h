// SPDX-License-Identifier: MIT
// A display attribute: one SGR number or a list of them.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <span>

namespace bpconsult {

// The select graphic rendition numbers that the program sends, by name.
enum class Sgr {
  reset = 0,
  underline = 4,
  blink = 5,
  red = 31,
  green = 32,
  yellow = 33,
  blue = 34,
  magenta = 35,
  cyan = 36,
  white = 37,
};

// Built from named numbers (Sgr::cyan, or {Sgr::underline, Sgr::white}); a plain number
// becomes an attribute only when it is asked for by name: TextAttr(36), TextAttr{4, 37}.
// It holds at most kMaxCodes numbers: more do not compile, since the count of the numbers
// is part of the constructor's type.
class TextAttr {
 public:
  static constexpr std::size_t kMaxCodes = 4;

  // No number: the reset as ESC [m.
  constexpr TextAttr() = default;
  template <std::same_as<Sgr>... Codes>
  constexpr TextAttr(Codes... codes)  // NOLINT: named numbers
      requires(sizeof...(Codes) <= kMaxCodes)
      : codes_{static_cast<int>(codes)...}, count_(sizeof...(Codes)) {}
  template <std::same_as<int>... Codes>
  constexpr explicit TextAttr(Codes... codes) requires(sizeof...(Codes) <= kMaxCodes)
      : codes_{codes...}, count_(sizeof...(Codes)) {}

  constexpr std::span<const int> codes() const { return {codes_.data(), count_}; }
  friend constexpr bool operator==(const TextAttr& a, const TextAttr& b) {
    if (a.count_ != b.count_) return false;
    for (std::size_t i = 0; i < a.count_; ++i) {
      if (a.codes_[i] != b.codes_[i]) return false;
    }
    return true;
  }

 private:
  std::array<int, kMaxCodes> codes_{};
  std::size_t count_ = 0;
};

}  // namespace bpconsult
