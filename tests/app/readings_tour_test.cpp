// SPDX-License-Identifier: MIT
// A whole run of the program as a process, through every menu letter and then z.
#include <gtest/gtest.h>

#include <string>

#include "app/vocabulary.h"
#include "embedded/page_c1.h"
#include "embedded/page_c2.h"
#include "embedded/page_c3.h"
#include "embedded/page_e1.h"
#include "support/console_model.h"
#include "support/process.h"

namespace bpconsult {
namespace {

using testing::ConsoleModel;
using enum Word;

std::string word(Word w) {
  return std::string(sjis_text(w));
}

int count(const std::string& haystack, std::string_view needle) {
  int n = 0;
  for (std::size_t at = haystack.find(needle); at != std::string::npos;
       at = haystack.find(needle, at + 1)) {
    ++n;
  }
  return n;
}

// Every activity once, each left with the keys it waits for (redirected input hands the
// program raw bytes, so there is no line end between keys), then the exit screen, which
// ends the run with exit code 0 before the input runs out. A wrong key at a page end only
// rings: the tour goes on exactly as without it.
TEST(ProgramTour, EveryMenuLetterThenTheExitScreen) {
  const std::string consultation =
      "wa"
      "up.\nunch.\ndown.\nlow.\n"
      "\r";
  struct Case {
    const char* name;
    std::string input;
    int extra_bells;
  };
  const Case cases[] = {
      {"Return at every page end",
       consultation + "wb"
                      "wc\r\r\r"
                      "wd\r"
                      "we\r"
                      "wz",
       0},
      {"a wrong key at three page ends",
       consultation + "wb"
                      "wcx\r\r\r"
                      "wd\x95\x5c\r"
                      "we\x1b\r"
                      "wz",
       3},
  };
  int plain_bells = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ProcessOptions options;
    options.input = c.input;
    const testing::ProcessResult result = testing::run_process({testing::program_path()}, options);
    ASSERT_TRUE(result.exited) << "signal " << result.signal
                               << (result.timed_out ? " (timeout)" : "");
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.err, "");

    for (std::string_view shown :
         {std::string_view(sjis_text(guide_title)), embedded::page_c1, embedded::page_c2,
          embedded::page_c3, embedded::page_e1, sjis_text(d1_return_prompt), sjis_text(d2_title),
          sjis_text(memo_title)}) {
      EXPECT_EQ(count(result.out, shown), 1) << testing::utf8(shown.substr(0, 40));
    }

    const std::string ending = std::string("\x1b").append(word(exit_mode_sequence));
    ASSERT_TRUE(result.out.ends_with(ending));
    ConsoleModel m;
    m.feed(std::string_view(result.out).substr(0, result.out.size() - ending.size()));
    EXPECT_EQ(m.text_at(1, 15, 30), word(memo_title));
    EXPECT_EQ(m.text_at(15, 10, 35), word(afterword_6));
    EXPECT_EQ(m.row(), 17);
    EXPECT_EQ(m.column(), 1);

    const int bells = count(result.out, "\x07");
    if (plain_bells < 0) {
      plain_bells = bells;
    } else {
      EXPECT_EQ(bells - plain_bells, c.extra_bells);
    }
  }
}

}  // namespace
}  // namespace bpconsult
