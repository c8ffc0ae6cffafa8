// SPDX-License-Identifier: MIT
#include "support/sjis.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace bpconsult::testing {
namespace {

// Code page 932, not the plain Shift-JIS table: backslash and tilde stay ASCII, the
// full-width tilde is 81 60; text without a Shift-JIS form is refused.
TEST(Sjis, FromUtf8) {
  EXPECT_EQ(sjis("※"), "\x81\xA6");
  EXPECT_EQ(sjis("ｱA\\~"),
            "\xB1"
            "A\\~");
  EXPECT_EQ(sjis("～①"), "\x81\x60\x87\x40");
  EXPECT_THROW(sjis("😀"), std::invalid_argument);
}

// The frame pieces have no mapping of their own; a byte that is no character shows as '?',
// and a lead byte without its trail byte leaves the byte after it as it is.
TEST(Sjis, ToUtf8) {
  EXPECT_EQ(utf8("\x81\xA6" + std::string(kFrameEdge) + std::string(kFrameSide) + "\xB1\xFD"),
            "※ー｜ｱ?");
  EXPECT_EQ(utf8("\x81\r"), "?\r");
}

}  // namespace
}  // namespace bpconsult::testing
