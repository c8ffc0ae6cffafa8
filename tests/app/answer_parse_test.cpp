// SPDX-License-Identifier: MIT
#include "app/answer_parse.h"

#include <gtest/gtest.h>

#include "support/app_fixture.h"
#include "support/sjis.h"

namespace bpconsult {
namespace {

// Answers as the reader reads them, and their parse as the tutor shows it: the operator
// form and the plain form are one term; an operator's type and priority follow.
TEST(AnswerParse, Table) {
  struct Case {
    const char* typed;
    const char* shown;  // UTF-8
  };
  const Case cases[] = {
      {"up.", "up → up"},
      {"low-medium.", "low - medium → -(low, medium)　演算子 - yfx 500"},
      {"'-'(low,medium).", "low - medium → -(low, medium)　演算子 - yfx 500"},
      {"a-b-c.", "a - b - c → -(-(a, b), c)　演算子 - yfx 500"},
      {"a:b:c.", "a : b : c → :(a, :(b, c))　演算子 : xfy 200"},
      {"- up.", "- up → -(up)　演算子 - fy 200"},
      {"f(x, y).", "f(x,y) → f(x, y)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    testing::AppConsole app(std::string(c.typed) + "\n");
    EXPECT_EQ(testing::utf8(answer_parse_text(app.reader.read_answer())), c.shown);
  }
}

}  // namespace
}  // namespace bpconsult
