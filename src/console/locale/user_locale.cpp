// SPDX-License-Identifier: MIT
#include "console/locale/user_locale.h"

#include <langinfo.h>

#include <array>
#include <clocale>

namespace bpconsult {
namespace {

// The name setlocale gives the user's locale of the category, or "" when the locale is not
// installed; the program's own locale of the category is put back as it was.
std::string user_locale_name(int category, std::string (*read)(const char* name)) {
  const char* current = std::setlocale(category, nullptr);
  // Copied, because the next setlocale call may overwrite the string that current points to.
  const std::string previous = current != nullptr ? current : "C";
  const char* name = std::setlocale(category, "");
  // read has to run before the locale is put back: nl_langinfo answers for the locale in force,
  // and name may not outlive the next setlocale.
  std::string result = name != nullptr ? read(name) : std::string();
  std::setlocale(category, previous.c_str());
  return result;
}

}  // namespace

bool is_shift_jis_charset(std::string_view charset) {
  std::string name;
  for (char ch : charset) {
    if (ch == '-' || ch == '_') continue;
    // Only ASCII letters are raised, without toupper, so the result does not depend on the current
    // locale.
    name += (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
  }
  // A prefix is enough here: "Shift_JISX0213" becomes "SHIFTJISX0213" and matches. The names below
  // must match whole.
  if (name.starts_with("SHIFTJIS") || name.starts_with("SJIS")) return true;
  constexpr std::array<std::string_view, 6> kOtherNames = {"CP932",      "WINDOWS31J",   "MSKANJI",
                                                           "CSSHIFTJIS", "CSWINDOWS31J", "IBM943"};
  for (std::string_view other : kOtherNames) {
    if (name == other) return true;
  }
  return false;
}

std::string locale_charset() {
  return user_locale_name(LC_CTYPE, [](const char*) {
    const char* codeset = nl_langinfo(CODESET);
    return std::string(codeset != nullptr ? codeset : "");
  });
}

bool is_japanese_locale_name(std::string_view name) {
  if (!name.starts_with("ja")) return false;
  // The size test comes first, so name[2] is read only when it exists; "jab" is refused.
  return name.size() == 2 || name[2] == '_' || name[2] == '.' || name[2] == '@';
}

Language locale_language() {
  const std::string name =
      user_locale_name(LC_MESSAGES, [](const char* locale) { return std::string(locale); });
  return is_japanese_locale_name(name) ? Language::kJapanese : Language::kEnglish;
}

UserLocale user_locale() {
  // The two come from separate categories and can differ: a Shift-JIS LC_CTYPE with LC_MESSAGES
  // set to C gives shift_jis true and English.
  return {.shift_jis = is_shift_jis_charset(locale_charset()), .language = locale_language()};
}

}  // namespace bpconsult
