// SPDX-License-Identifier: MIT
#include "console/terminal/encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace bpconsult {
namespace {

// Class A characters are told from those every terminal draws two columns wide.
TEST(Encoding, AmbiguousWidth) {
  struct Case {
    const char* name;
    std::string pair;
    bool ambiguous;
  };
  const Case cases[] = {
      {"※", "\x81\xA6", true},
      {"±", "\x81\x7D", true},
      {"β", "\x83\xC0", true},
      {"∥", "\x81\x61", true},
      {"―", "\x81\x5C", true},
      {"①", "\x87\x40", true},
      {"○", "\x81\x9B", true},
      {"§", "\x81\x98", true},
      {"┌", "\x84\x9F", true},
      {"user-defined F040", "\xF0\x40", true},
      {"last user-defined F9FC", "\xF9\xFC", true},
      {"あ", "\x82\xA0", false},
      {"ー", "\x81\x5B", false},
      {"～", "\x81\x60", false},
      {"－", "\x81\x7C", false},
      {"亜", "\x88\x9F", false},
      {"㈱", "\x87\x8A", false},
      {"frame piece 86 A3", "\x86\xA3", false},
      {"frame piece 86 A5", "\x86\xA5", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.ambiguous, is_ambiguous_width(c.pair));
  }
}

// The lookup is a binary search: the generated ranges must ascend without overlapping.
TEST(Encoding, AmbiguousTableAscends) {
  ASSERT_GT(detail::kNarrowOrAmbiguousPairCount, 0u);
  for (std::size_t i = 0; i < detail::kNarrowOrAmbiguousPairCount; ++i) {
    const detail::CodeRange& range = detail::kNarrowOrAmbiguousPairs[i];
    EXPECT_LE(range.first, range.last) << i;
    if (i > 0) {
      EXPECT_LT(detail::kNarrowOrAmbiguousPairs[i - 1].last, range.first) << i;
    }
  }
}

}  // namespace
}  // namespace bpconsult
