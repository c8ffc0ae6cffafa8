// SPDX-License-Identifier: MIT
#include "app/vocabulary.h"

#include "console/words/word_database.h"
#include "embedded/words_command_line.h"
#include "embedded/words_consultation.h"
#include "embedded/words_explanation.h"
#include "embedded/words_knowledge_file.h"
#include "embedded/words_knowledge_listing.h"
#include "embedded/words_menu.h"
#include "embedded/words_readings.h"
#include "embedded/words_tutor.h"

namespace bpconsult {
namespace {

// The element type and count are named: deducing them is a fold over every word, deeper
// than clang allows once there are more than 256 words.
constexpr std::array<std::string_view, kWordCount> kNames{
#define BPCONSULT_NAME(name) std::string_view{#name},
    BPCONSULT_APP_WORDS(BPCONSULT_NAME)
#undef BPCONSULT_NAME
};

constexpr auto kTexts =
    word_database::parse(kNames, {embedded::words_menu, embedded::words_consultation,
                                  embedded::words_readings, embedded::words_command_line,
                                  embedded::words_explanation, embedded::words_knowledge_listing,
                                  embedded::words_knowledge_file, embedded::words_tutor});
static_assert(word_database::WordListAndDataDisagreeAt<kTexts.problem>::ok);

}  // namespace

std::string_view sjis_text(Word word) {
  return kTexts.text[static_cast<std::size_t>(word)];
}

Term word_term(Word word) {
  return Term::word(sjis_text(word));
}

std::string_view enumerator_name(Word word) {
  return kNames[static_cast<std::size_t>(word)];
}

}  // namespace bpconsult
