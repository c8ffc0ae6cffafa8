// SPDX-License-Identifier: MIT
// The user's locale: which names are Japanese. (The language and the character set as the
// program reads them from the environment are tested on the process, in
// tests/app/command_line_test.cpp.)
#include "console/locale/user_locale.h"

#include <gtest/gtest.h>

namespace bpconsult {
namespace {

// The language ja, alone or with a territory, a character set or a modifier; nothing that
// merely begins with the letters, and none of the names of the C locale.
TEST(UserLocale, JapaneseLocaleNames) {
  struct Case {
    const char* name;
    bool japanese;
  };
  const Case cases[] = {
      {"ja_JP.UTF-8", true}, {"ja_JP.SJIS", true}, {"ja_JP", true},     {"ja", true},
      {"ja.UTF-8", true},    {"ja@x", true},       {"jam_JM", false},   {"en_US.UTF-8", false},
      {"C.UTF-8", false},    {"C", false},         {"POSIX", false},    {"", false},
      {"j", false},          {"JA_JP", false},     {"de_DE@ja", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(is_japanese_locale_name(c.name), c.japanese);
  }
}

}  // namespace
}  // namespace bpconsult
