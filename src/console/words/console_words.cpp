// SPDX-License-Identifier: MIT
#include "console/words/console_words.h"

#include "console/words/word_database.h"
#include "embedded/words_console.h"

namespace bpconsult {
namespace {

// Expanded from the same list as ConsoleWord, so each name's index is its enumerator's value,
// which sjis_text relies on.
constexpr std::array kNames{
#define BPCONSULT_NAME(name) std::string_view{#name},
    BPCONSULT_CONSOLE_WORDS(BPCONSULT_NAME)
#undef BPCONSULT_NAME
};

constexpr auto kTexts = word_database::parse(kNames, {embedded::words_console});
// With 20 words, a reported 19 blames window_too_small, and 20 the data's first entry.
static_assert(word_database::WordListAndDataDisagreeAt<kTexts.problem>::ok);

}  // namespace

std::string_view sjis_text(ConsoleWord word) {
  return kTexts.text[static_cast<std::size_t>(word)];
}

}  // namespace bpconsult
