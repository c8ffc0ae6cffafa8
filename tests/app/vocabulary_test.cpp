// SPDX-License-Identifier: MIT
#include "app/vocabulary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "console/screen/target_console.h"
#include "embedded/knowledge_built_in.h"
#include "embedded/page_c1.h"
#include "embedded/page_c2.h"
#include "embedded/page_c3.h"
#include "embedded/page_e1.h"
#include "support/sjis.h"

namespace bpconsult {
namespace {

using enum Word;

// Columns on the console: a double-byte character takes two, any other byte one, so in
// Shift-JIS a text is as many columns wide as it has bytes.
int columns(std::string_view text) {
  return static_cast<int>(text.size());
}

// Double-byte characters, with a check that none is cut short.
int double_byte_characters(std::string_view text) {
  int n = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (is_lead_byte(static_cast<unsigned char>(text[i]))) {
      EXPECT_LT(i + 1, text.size()) << "lead byte without its trail byte";
      ++i;
      ++n;
    }
  }
  return n;
}

// The texts whose size the screens are laid out for.
TEST(Vocabulary, FixedLengths) {
  struct Case {
    Word word;
    std::size_t bytes;
    int double_byte;  // -1: not fixed
  };
  const Case cases[] = {
      {program_title, 41, 20}, {subtitle, 29, 14},           {series_title, 39, -1},
      {program_name, 33, 16},  {return_prompt_text, 37, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(enumerator_name(c.word)));
    EXPECT_EQ(sjis_text(c.word).size(), c.bytes);
    if (c.double_byte >= 0) {
      EXPECT_EQ(double_byte_characters(sjis_text(c.word)), c.double_byte);
    }
  }
  EXPECT_EQ(sjis_text(program_title).back(), ' ');
  EXPECT_EQ(sjis_text(program_name).back(), ' ');
  EXPECT_EQ(sjis_text(subtitle).substr(0, 2), "\x81\x6D");    // ［
  EXPECT_EQ(sjis_text(subtitle).substr(26, 3), "\x81\x6E ");  // ］ and a blank
  // The banner fits both cascades: on row 15 the right one starts at column 28.
  EXPECT_LE(columns(sjis_text(banner_word)), 28 - 10);
}

// Every text is whole Shift-JIS on one line.
TEST(Vocabulary, TextsAreSingleLinesOfShiftJis) {
  for (std::size_t i = 0; i < kWordCount; ++i) {
    const Word w = static_cast<Word>(i);
    SCOPED_TRACE(std::string(enumerator_name(w)));
    EXPECT_FALSE(sjis_text(w).empty());
    EXPECT_EQ(sjis_text(w).find_first_of("\r\n\t"), std::string_view::npos);
    double_byte_characters(sjis_text(w));
  }
}

// One form for each word and mark over every text the user reads (the words, the pages, the
// Japanese usage text and the built-in knowledge), the original's quoted texts included: none of
// the forms that were given up for another one is left.
TEST(Vocabulary, OneFormEach) {
  std::vector<std::pair<std::string, std::string>> texts;  // name, UTF-8 text
  for (std::size_t i = 0; i < kWordCount; ++i) {
    const Word w = static_cast<Word>(i);
    texts.emplace_back(enumerator_name(w), testing::utf8(sjis_text(w)));
  }
  for (const auto& [page, bytes] : {std::pair{"page c1", embedded::page_c1},
                                    {"page c2", embedded::page_c2},
                                    {"page c3", embedded::page_c3},
                                    {"page e1", embedded::page_e1},
                                    {"usage", usage_text(Language::kJapanese)},
                                    {"knowledge", embedded::knowledge_built_in}}) {
    texts.emplace_back(page, testing::utf8(bytes));
  }
  struct Retired {
    const char* form;
    const char* kept;
  };
  const Retired retired[] = {
      {"、", "，"},
      {"すすめ", "勧め"},
      {"カルシウム拮抗剤", "カルシウム（Ｃａ）拮抗剤, then Ｃａ拮抗剤"},
      {"まず選ばれる", "第一選択の薬"},
      {"標準的な薬", "第一選択の薬"},
      {"下がり過ぎ", "下がりすぎ"},
      {"併せて", "あわせて"},
      {"（medium）", "第２段階（中程度）, the label of the stage medium"},
  };
  for (const Retired& r : retired) {
    SCOPED_TRACE(std::string(r.form) + " (kept: " + r.kept + ")");
    for (const auto& [where, shown] : texts) {
      EXPECT_EQ(shown.find(r.form), std::string::npos) << where << ": " << shown;
    }
  }
  // The Return key: the original's prompts spell it three ways, and stay so; every text of
  // this edition calls it Return.
  for (std::size_t i = 0; i < kWordCount; ++i) {
    const Word w = static_cast<Word>(i);
    if (w == d1_return_prompt || w == echo_enter_prompt) continue;
    SCOPED_TRACE(std::string(enumerator_name(w)));
    const std::string shown = testing::utf8(sjis_text(w));
    for (const char* spelling : {"RET", "ＲＥＴ", "ＥＮＴＥＲ", "ENTER"}) {
      EXPECT_EQ(shown.find(spelling), std::string::npos) << spelling;
    }
  }
}

// The knowledge reader finds a message's English text as the word after the Japanese one.
TEST(Vocabulary, KnowledgeFileMessagesHaveTheirEnglishTwinNext) {
  int messages = 0;
  for (std::size_t i = 0; i < kWordCount; ++i) {
    const std::string_view n = enumerator_name(static_cast<Word>(i));
    if (!n.starts_with("kf_") || n.ends_with("_en")) continue;
    ++messages;
    ASSERT_LT(i + 1, kWordCount);
    EXPECT_EQ(enumerator_name(static_cast<Word>(i + 1)), std::string(n) + "_en");
  }
  EXPECT_GT(messages, 0);
}

}  // namespace
}  // namespace bpconsult
