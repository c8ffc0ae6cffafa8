// A display attribute: one SGR number or a list of them.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>

namespace bpconsult {

class TextAttr {
 public:
  static constexpr std::size_t kMaxCodes = 4;

  constexpr TextAttr(int code) : codes_{code}, count_(1) {}  // NOLINT: an attribute is a number
  constexpr TextAttr(std::initializer_list<int> codes) {
    for (int code : codes) {
      if (count_ < kMaxCodes) codes_[count_++] = code;
    }
  }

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
