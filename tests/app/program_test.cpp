// SPDX-License-Identifier: MIT
// Whole runs of the program as a process, its standard input redirected.
#include <gtest/gtest.h>

#include "app/vocabulary.h"
#include "support/app_fixture.h"
#include "support/built_in_places.h"
#include "support/console_model.h"
#include "support/process.h"

namespace bpconsult {
namespace {

using testing::ConsoleModel;
using testing::occurrences;
using testing::word;
using enum Word;
using namespace testing;

testing::ProcessResult run(const std::string& input) {
  testing::ProcessOptions options;
  options.input = input;
  return testing::run_process({testing::program_path()}, options);
}

ConsoleModel screen_of(const testing::ProcessResult& result) {
  ConsoleModel m;
  m.feed(result.out);
  return m;
}

// The advice of a built-in value as the result screen shows it, without its margin.
std::string advice_shown(AttributeIndex attribute, ValueIndex value) {
  return built_in_knowledge().advice_text(attribute, value)->substr(2);
}
std::string advice_shown(AttributeIndex question, std::string_view typed) {
  return advice_shown(question, testing::answer(question, typed));
}

// The paths users take, each from the start of the program to the end of its input, which
// ends the run with exit code 0.
TEST(Program, ConsultationPaths) {
  struct Case {
    const char* name;
    std::string input;
    std::vector<std::pair<int, std::string>> advice_rows;  // empty: no result screen
    int invalid_messages;
  };
  const Case cases[] = {
      {"menu to result screen",
       "wa"
       "up.\nunch.\ndown.\nlow.\n\r",
       {{3, advice_shown(effect, "up")},
        {6, advice_shown(recovery, "unch")},
        {9, advice_shown(stamina, "down")},
        {12, advice_shown(side_effects, "low")},
        {15, advice_shown(conclusion_1, grade_1)},
        {18, advice_shown(conclusion_2, direction_2)}},
       0},
      {"invalid answer then a valid one",
       "wa"
       "high.\ndown.\ndown.\ndown.\nlow.\n\r",
       {{3, advice_shown(effect, "down")},
        {15, advice_shown(conclusion_1, medium)},
        {18, advice_shown(conclusion_2, direction_1)}},
       1},
      {"two answers on one line",
       "wa"
       "unch. up.\nup.\nmedium-high.\n\r",
       {{3, advice_shown(effect, "unch")},
        {6, advice_shown(recovery, "up")},
        {15, advice_shown(conclusion_1, medium)},
        {18, advice_shown(conclusion_2, direction_3)}},
       0},
      {"characters left after the fourth answer",
       "wa"
       "up.\nup.\nup.\nhigh. x\n",
       {},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ProcessResult result = run(c.input);
    ASSERT_TRUE(result.exited) << "signal " << result.signal
                               << (result.timed_out ? " (timeout)" : "");
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.err, "");
    ConsoleModel m = screen_of(result);
    for (const auto& [row, advice] : c.advice_rows) {
      EXPECT_EQ(m.text_at(row, 3, static_cast<int>(advice.size())), advice) << m.render_utf8();
    }
    const bool result_screen = occurrences(result.out, word(result_title)) > 0;
    EXPECT_EQ(result_screen, !c.advice_rows.empty());
    EXPECT_EQ(occurrences(result.out, word(invalid_answer_tail)), c.invalid_messages);
    // The run ends at the return prompt on row 25.
    EXPECT_EQ(m.text_at(25, 10, 37), word(return_prompt_text));
  }
}

// After the skipped result screen the prompt takes the CR and the LF left on the line as two
// keys other than w: three bells before it waits.
TEST(Program, LeftoverLineEndsRingAtThePrompt) {
  testing::ProcessResult result =
      run("wa"
          "up.\nup.\nup.\nhigh. x\n");
  const std::size_t echo_end = result.out.rfind(word(echo_enter_prompt));
  ASSERT_NE(echo_end, std::string::npos);
  EXPECT_EQ(occurrences(result.out.substr(echo_end), "\x07"), 3);
  EXPECT_EQ(occurrences(result.out.substr(echo_end), word(return_prompt_text)), 3);
}

// The prompt refuses W; the menu refuses a wrong key with a bell and a full redraw.
TEST(Program, WrongKeys) {
  const std::string menu = std::string("\x1b").append(word(menu_mode_sequence)).append("\x1b[2J");
  testing::ProcessResult prompt = run("W");
  EXPECT_EQ(prompt.exit_code, 0);
  EXPECT_EQ(occurrences(prompt.out, word(return_prompt_text)), 2);
  EXPECT_EQ(occurrences(prompt.out, menu), 0);

  testing::ProcessResult wrong = run("wq");
  EXPECT_EQ(wrong.exit_code, 0);
  EXPECT_EQ(occurrences(wrong.out, menu), 2);
  EXPECT_EQ(occurrences(wrong.out, "\x07"), 2);  // the prompt's, then the wrong key's
}

// The title screen and the prompt come first; with no input at all the run ends at once.
TEST(Program, EndOfInputAtThePrompt) {
  testing::ProcessResult result = run("");
  ASSERT_TRUE(result.exited);
  EXPECT_EQ(result.exit_code, 0);
  ConsoleModel m = screen_of(result);
  EXPECT_EQ(m.text_at(6, 9, 41), word(program_title));
  EXPECT_EQ(m.text_at(25, 10, 37), word(return_prompt_text));
  EXPECT_EQ(m.bells(), 1);
}

}  // namespace
}  // namespace bpconsult
