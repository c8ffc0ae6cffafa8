// SPDX-License-Identifier: MIT
// What the user's locale says about the texts the program writes outside its screens and
// about the terminal's keys: its character set, and whether its language is Japanese.
#pragma once

#include <string>
#include <string_view>

namespace bpconsult {

// True for the names glibc and others give a Shift-JIS character set (SHIFT_JIS, SJIS,
// CP932, WINDOWS-31J, MS_KANJI, SHIFT_JISX0213...), in any case, with or without - and _.
bool is_shift_jis_charset(std::string_view charset);

// The character set of the user's locale (setlocale(LC_CTYPE, "") and
// nl_langinfo(CODESET)). The program's own LC_CTYPE is put back as it was.
std::string locale_charset();

// True for the name of a Japanese locale as setlocale gives it: the language ja, alone or
// followed by a territory, a character set or a modifier (ja_JP.UTF-8, ja_JP.SJIS, ja).
bool is_japanese_locale_name(std::string_view name);

// The language of the texts the program writes outside its screens.
enum class Language { kJapanese, kEnglish };

// Japanese when the user's locale for messages (setlocale(LC_MESSAGES, "")) is Japanese;
// English for every other, and for a locale that is not installed. The program's own
// LC_MESSAGES is put back as it was.
Language locale_language();

// Both facts at once, as the texts of the command line need them.
struct UserLocale {
  bool shift_jis = false;  // Shift-JIS texts are written as they are, else converted to UTF-8
  Language language = Language::kEnglish;
};
UserLocale user_locale();

}  // namespace bpconsult
