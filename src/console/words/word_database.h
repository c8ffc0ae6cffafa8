// SPDX-License-Identifier: MIT
// The word database: the texts of the vocabulary words, held in Shift-JIS data files that are
// embedded into the executable and checked against the word list while compiling.
//
// File format: one entry per line, `name<TAB>text<LF>`; the text runs to the end of the line,
// blanks included. Empty lines and lines that start with '#' are ignored.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>

namespace bpconsult::word_database {

inline constexpr std::size_t kNoProblem = static_cast<std::size_t>(-1);

template <std::size_t N>
struct Texts {
  std::array<std::string_view, N> text{};
  std::array<bool, N> present{};
  // Index into the word list of the first word without a text or with two texts, or
  // N + the entry number of the first entry that names no word; kNoProblem when none.
  std::size_t problem = kNoProblem;
};

template <std::size_t N>
constexpr Texts<N> parse(const std::array<std::string_view, N>& names,
                         std::initializer_list<std::string_view> files) {
  Texts<N> result;
  std::size_t entry_number = 0;
  for (std::string_view file : files) {
    while (!file.empty()) {
      std::size_t end = file.find('\n');
      std::string_view line = file.substr(0, end);
      file = end == std::string_view::npos ? std::string_view{} : file.substr(end + 1);
      if (line.empty() || line.front() == '#') continue;
      std::size_t tab = line.find('\t');
      std::string_view name = line.substr(0, tab);
      std::string_view text =
          tab == std::string_view::npos ? std::string_view{} : line.substr(tab + 1);
      std::size_t index = 0;
      while (index < N && names[index] != name) ++index;
      if (index == N || tab == std::string_view::npos) {
        if (result.problem == kNoProblem) result.problem = N + entry_number;
      } else if (result.present[index]) {
        if (result.problem == kNoProblem) result.problem = index;
      } else {
        result.text[index] = text;
        result.present[index] = true;
      }
      ++entry_number;
    }
  }
  for (std::size_t i = 0; i < N && result.problem == kNoProblem; ++i) {
    if (!result.present[i]) result.problem = i;
  }
  return result;
}

// Instantiated only for a failed check, so the compiler's message names the index that
// parse() reported: below the number of words it is a word without a text (or with two),
// above it an entry that names no word.
template <std::size_t kProblem>
struct WordListAndDataDisagreeAt;
template <>
struct WordListAndDataDisagreeAt<kNoProblem> {
  static constexpr bool ok = true;
};

}  // namespace bpconsult::word_database
