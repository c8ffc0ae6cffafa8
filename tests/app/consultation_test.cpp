// SPDX-License-Identifier: MIT
#include "app/consultation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/screen_routines.h"
#include "console/term/term_writer.h"
#include "support/app_fixture.h"
#include "support/built_in_places.h"

namespace bpconsult {
namespace {

using testing::AppConsole;
using testing::ConsoleModel;
using testing::ExpectedRow;
using testing::screen_is;
using testing::word;
using namespace testing;
using enum Word;

const Knowledge& built_in() {
  return built_in_knowledge();
}

std::string pair_text(Word left, AttributeIndex right) {
  return term_text(pair_term(word_term(left), Term::word(built_in().attribute(right).name)));
}

std::string pair_text(AttributeIndex attribute, ValueIndex value) {
  return term_text(pair_term(built_in(), attribute, value));
}

const std::string& question_text(AttributeIndex question) {
  return built_in().attribute(question).question;
}

const std::string& advice_of(AttributeIndex attribute, ValueIndex value) {
  return *built_in().advice_text(attribute, value);
}

// The question frame over the full width, the question text after it on row 2, and the answer
// read from what follows.
TEST(Consultation, QuestionScreen) {
  AppConsole app("up.\n");
  Record record = built_in().new_record();
  ask_question(app.console, built_in(), effect, record);
  EXPECT_EQ(record[effect], answer(effect, "up"));
  ConsoleModel m = app.model();
  EXPECT_EQ(m.text_at(1, 1, 2), "\x81\xA6");
  EXPECT_EQ(m.text_at(1, 79, 2), "\x81\xA6");
  EXPECT_EQ(m.text_at(2, 79, 2), "\x86\xA5");
  EXPECT_EQ(m.text_at(3, 79, 2), "\x81\xA6");
  EXPECT_EQ(m.text_at(2, 3, static_cast<int>(question_text(effect).size())), question_text(effect));
  EXPECT_EQ(m.attribute_at(2, 3), std::vector<int>{37});
  EXPECT_EQ(m.bells(), 0);
}

// The notice that this is a study program stands under the questions from the first one on,
// in yellow, and the longest help listing (with its copy of the question) ends above it.
TEST(Consultation, NoticeUnderTheQuestions) {
  AppConsole app("up.\nup.\nup.\nmedium.\nhigh.\n\r");
  run_consultation(app.console);
  const std::string& out = app.output.bytes();
  const std::string clear = "\x1b[2J";
  const std::size_t start = out.find(clear);
  const std::size_t first_question = out.find(question_text(effect), start);
  const std::size_t echo = out.find(clear, start + clear.size());
  ASSERT_NE(echo, std::string::npos);
  for (const std::size_t end : {first_question, echo}) {
    SCOPED_TRACE(end == echo ? "last question, after an invalid answer" : "first question");
    ConsoleModel m;
    m.feed(std::string_view(out).substr(0, end));
    const std::string notice = word(consultation_notice);
    EXPECT_EQ(m.text_at(15, 3, static_cast<int>(notice.size())), notice);
    EXPECT_EQ(m.attribute_at(15, 3), std::vector<int>{33});
    EXPECT_TRUE(m.is_blank(14, 1));
  }
  ConsoleModel last;
  last.feed(std::string_view(out).substr(0, echo));
  EXPECT_EQ(last.text_at(10, 1, static_cast<int>(question_text(side_effects).size())),
            question_text(side_effects));
}

// An invalid answer: a bell, the green message on row 4, the valid answers in table order
// below it, a copy of the question, and the question written again in attribute 0.
TEST(Consultation, InvalidAnswerMessageAndListing) {
  struct Case {
    AttributeIndex attribute;
    const char* script;
    std::vector<std::string_view> listing;  // the answers as typed, in table order
    std::string_view accepted;
  };
  const Case cases[] = {
      {effect, "high.\nup.\n", {"up", "unch", "down"}, "up"},
      {side_effects,
       "medium-low.\nlow-medium.\n",
       {"low", "low-medium", "medium-high", "high"},
       "low-medium"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attribute);
    AppConsole app(c.script);
    Record record = built_in().new_record();
    ask_question(app.console, built_in(), c.attribute, record);
    EXPECT_EQ(record[c.attribute], answer(c.attribute, c.accepted));
    ConsoleModel m = app.model();
    EXPECT_EQ(m.bells(), 1);
    std::vector<ExpectedRow> expected{
        {4, pair_text(invalid_answer_lead, c.attribute) + word(invalid_answer_tail)}};
    int row = 5;
    for (std::string_view typed : c.listing) {
      const AttributeValue& listed =
          built_in().attribute(c.attribute).values[answer(c.attribute, typed)];
      expected.push_back({row++, "    " +
                                     term_text(pair_term(Term::word(listed.description),
                                                         typed_value(typed).to_term())) +
                                     word(valid_answer_suffix)});
    }
    expected.push_back({row + 1, question_text(c.attribute)});
    for (const ExpectedRow& e : expected) {
      SCOPED_TRACE("row " + std::to_string(e.row));
      EXPECT_EQ(m.text_at(e.row, 1, static_cast<int>(e.text.size())), e.text);
    }
    EXPECT_TRUE(m.is_blank(row, 1));
    EXPECT_EQ(m.attribute_at(4, 1), std::vector<int>{32});
    EXPECT_EQ(m.attribute_at(5, 5), std::vector<int>{});
    // The question again at row 2, column 3, now in attribute 0.
    EXPECT_EQ(m.attribute_at(2, 3), std::vector<int>{});
  }
}

// Answers are matched as terms: blanks around the minus do not matter, the order of the
// words does, and answers holding a variable match nothing.
TEST(Consultation, AnswerMatching) {
  struct Case {
    AttributeIndex attribute;
    const char* script;
    int invalid;
    std::string_view accepted;
  };
  const Case cases[] = {
      {effect, "up.\n", 0, "up"},
      {effect, "Down.\nX.\n_.\nunch.\n", 3, "unch"},
      {effect, "high.\ndown.\n", 1, "down"},
      {side_effects, "low - medium .\n", 0, "low-medium"},
      {side_effects, "medium.\nmedium-low.\nlow-X.\nX-high.\nmedium-high.\n", 4, "medium-high"},
      {side_effects, "\x1a\nhigh.\n", 1, "high"},
      {recovery, "'up'.\n", 0, "up"},
      {stamina, "1.\n$up$.\n\"up\".\ndown.\n", 3, "down"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.script));
    AppConsole app(c.script);
    EXPECT_EQ(read_checked_answer(app.console, built_in(), c.attribute),
              answer(c.attribute, c.accepted));
    EXPECT_EQ(app.model().bells(), c.invalid);
  }
}

// The hint in brackets after each question: every answer typed as the hint shows it, with
// its period and Return, is accepted at once, and together they are all the valid answers.
TEST(Consultation, QuestionHintsShowEveryAnswerWithItsPeriod) {
  for (AttributeIndex attribute : {effect, recovery, stamina, side_effects}) {
    SCOPED_TRACE(attribute);
    const std::string& hint_text = question_text(attribute);
    const std::size_t open = hint_text.rfind('(');
    const std::size_t close = hint_text.rfind(')');
    ASSERT_NE(open, std::string::npos);
    ASSERT_NE(close, std::string::npos);
    std::istringstream hint(hint_text.substr(open + 1, close - open - 1));
    std::vector<ValueIndex> accepted;
    for (std::string hinted; hint >> hinted;) {
      SCOPED_TRACE(hinted);
      ASSERT_EQ(hinted.back(), '.');
      AppConsole app(hinted + "\n");
      accepted.push_back(read_checked_answer(app.console, built_in(), attribute));
      EXPECT_EQ(app.model().bells(), 0);
    }
    std::sort(accepted.begin(), accepted.end());
    std::vector<ValueIndex> valid(built_in().attribute(attribute).values.size());
    for (std::size_t i = 0; i < valid.size(); ++i) valid[i] = i;
    EXPECT_EQ(accepted, valid);
  }
}

Record answered(std::string_view e, std::string_view r, std::string_view s, std::string_view se,
                Stage c1, Direction c2) {
  return record_of({{effect, answer(effect, e)},
                    {recovery, answer(recovery, r)},
                    {stamina, answer(stamina, s)},
                    {side_effects, answer(side_effects, se)},
                    {conclusion_1, c1},
                    {conclusion_2, c2}});
}

// The echo screen: the title, the four answers blinking green, the conclusions in yellow,
// the closing text, and the two typed lines; Return says yes, any other key no.
TEST(Consultation, EchoScreen) {
  const Record answers = answered("up", "down", "unch", "medium-high", grade_1, direction_3);
  AppConsole app("\r");
  EXPECT_TRUE(show_answer_echo(app.console, built_in(), answers));
  ConsoleModel m = app.model();
  const std::string answer_prefix = word(answer_echo_prefix);
  const std::string conclusion_prefix = word(conclusion_echo_prefix);
  EXPECT_TRUE(screen_is(m, {{5, "    " + word(echo_title)},
                            {7, answer_prefix + pair_text(effect, *answers[effect])},
                            {8, answer_prefix + pair_text(recovery, *answers[recovery])},
                            {9, answer_prefix + pair_text(stamina, *answers[stamina])},
                            {10, answer_prefix + pair_text(side_effects, *answers[side_effects])},
                            {12, conclusion_prefix + pair_text(conclusion_1, grade_1)},
                            {13, conclusion_prefix + pair_text(conclusion_2, direction_3)},
                            {14, word(echo_closing_text)},
                            {20, "    " + word(echo_inference_notice)},
                            {21, "    " + word(echo_enter_prompt)}}));
  EXPECT_EQ(m.attribute_at(5, 5), (std::vector<int>{4, 37}));
  EXPECT_EQ(m.attribute_at(7, 1), (std::vector<int>{5, 32}));
  EXPECT_EQ(m.attribute_at(10, 1), (std::vector<int>{5, 32}));
  EXPECT_EQ(m.attribute_at(12, 1), std::vector<int>{33});
  EXPECT_EQ(m.attribute_at(14, 5), std::vector<int>{33});
  EXPECT_EQ(m.attribute_at(20, 5), std::vector<int>{33});
  EXPECT_EQ(m.attribute_at(21, 5), std::vector<int>{37});
  EXPECT_EQ(m.bells(), 1);
  for (const char* key : {"x", "1", " ", "\n"}) {
    SCOPED_TRACE(::testing::PrintToString(key));
    AppConsole other(key);
    EXPECT_FALSE(show_answer_echo(other.console, built_in(), answers));
  }
}

// The result screen: six advice texts from rows 3, 6, ... 18 in white, the frame drawn over
// them in cyan, and the title over its top edge.
TEST(Consultation, ResultScreen) {
  const Record answers = answered("down", "unch", "up", "low", medium, direction_1);
  AppConsole app;
  app.screen.set_attributes(Sgr::white);  // as the echo screen leaves it
  show_result_screen(app.console, built_in(), answers);
  ConsoleModel m = app.model();
  for (AttributeIndex i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const std::string& advice = advice_of(i, *answers[i]);
    const int row = 3 + 3 * static_cast<int>(i);
    // The frame covers columns 1 and 2; the text's margin lies under it.
    EXPECT_EQ(m.text_at(row, 3, static_cast<int>(advice.size()) - 2), advice.substr(2));
    EXPECT_EQ(m.text_at(row, 1, 2), "\x86\xA5");
    EXPECT_EQ(m.text_at(row, 77, 2), "\x86\xA5");
    EXPECT_EQ(m.attribute_at(row, 3), std::vector<int>{37});
  }
  EXPECT_EQ(m.text_at(20, 1, 2), "\x81\xA6");
  EXPECT_EQ(m.text_at(20, 77, 2), "\x81\xA6");
  EXPECT_TRUE(m.is_blank(20, 79));
  EXPECT_EQ(m.text_at(1, 15, 21), word(result_title));
  EXPECT_EQ(m.attribute_at(1, 15), std::vector<int>{36});
  EXPECT_EQ(m.text_at(1, 13, 2), "\x86\xA3");
  EXPECT_EQ(m.text_at(1, 37, 2), "\x86\xA3");
  EXPECT_EQ(m.bells(), 1);
}

// A whole consultation in one process of reading: two answers on one line are taken as
// the answers of questions 1 and 2, and Return leads to the result screen.
TEST(Consultation, WholeConsultationWithTwoAnswersOnOneLine) {
  AppConsole app("down. unch.\nup.\nlow.\n\r");
  run_consultation(app.console);
  EXPECT_TRUE(app.input.finished());
  EXPECT_EQ(app.input.line_reads(), 3);
  ConsoleModel m = app.model();
  const std::string& stage = advice_of(conclusion_1, medium);
  const std::string& direction = advice_of(conclusion_2, direction_1);
  EXPECT_EQ(m.text_at(15, 3, static_cast<int>(stage.size()) - 2), stage.substr(2));
  EXPECT_EQ(m.text_at(18, 3, static_cast<int>(direction.size()) - 2), direction.substr(2));
  // Bells: the start, the echo screen, the result screen.
  EXPECT_EQ(m.bells(), 3);
}

// Characters left on the line after the fourth answer are read by the echo screen's wait:
// the x is not Return, so the result screen is skipped.
TEST(Consultation, LeftoverCharactersSkipTheResultScreen) {
  AppConsole app("up.\nup.\nup.\nhigh. x\n");
  run_consultation(app.console);
  ConsoleModel m = app.model();
  EXPECT_EQ(m.text_at(5, 5, static_cast<int>(word(echo_title).size())), word(echo_title));
  EXPECT_EQ(m.bells(), 2);
  // CR and LF of the line are still there for the next key reads, without waiting.
  EXPECT_EQ(app.reader.read_key(), 13);
  EXPECT_EQ(app.reader.read_key(), 10);
  EXPECT_TRUE(app.input.finished());
}

}  // namespace
}  // namespace bpconsult
