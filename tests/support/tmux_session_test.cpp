// SPDX-License-Identifier: MIT
#include "support/tmux_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bpconsult::testing {
namespace {

// The decoder that reads tmux's captures: each character of one to four bytes; a byte that
// starts none, or a character cut short, is U+FFFD and one byte, so the next one is read.
TEST(TmuxSupport, Utf8Decoding) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<char32_t> code_points;
  };
  const Case cases[] = {
      {"ASCII", "a~", {U'a', U'~'}},
      {"two, three and four bytes", "\xC2\xB1※😀", {U'±', U'※', U'\U0001F600'}},
      {"a continuation byte alone",
       "\x80"
       "a",
       {0xFFFD, U'a'}},
      {"an overlong lead", "\xC0\xAF", {0xFFFD, 0xFFFD}},
      {"a character cut off by the end", "\xE2\x80", {0xFFFD, 0xFFFD}},
      {"a character cut off by ASCII",
       "\xE2\x80"
       "a",
       {0xFFFD, 0xFFFD, U'a'}},
      {"no lead beyond F4", "\xF5\x80\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<char32_t> decoded;
    for (std::size_t at = 0; at < c.text.size();) decoded.push_back(next_code_point(c.text, &at));
    EXPECT_EQ(decoded, c.code_points);
  }
  EXPECT_EQ(first_code_point(""), 0xFFFDu);
}

}  // namespace
}  // namespace bpconsult::testing
