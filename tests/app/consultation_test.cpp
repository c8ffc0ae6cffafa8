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

namespace bpconsult {
namespace {

using testing::AppConsole;
using testing::ConsoleModel;
using testing::ExpectedRow;
using testing::screen_is;
using testing::word;
using enum Word;

std::string pair_text(Word left, const Value& right) {
  return term_text(pair_term(term(left), right.to_term()));
}

// The question frame over the full width, the question text after it on row 2, and the answer
// read from what follows.
TEST(Consultation, QuestionScreen) {
  AppConsole app("up.\n");
  AttributeValuePair pair{effect, {}};
  ask_question(app.console, pair);
  EXPECT_EQ(pair.value, Value(up));
  ConsoleModel m = app.model();
  EXPECT_EQ(m.text_at(1, 1, 2), "\x81\xA6");
  EXPECT_EQ(m.text_at(1, 79, 2), "\x81\xA6");
  EXPECT_EQ(m.text_at(2, 79, 2), "\x86\xA5");
  EXPECT_EQ(m.text_at(3, 79, 2), "\x81\xA6");
  EXPECT_EQ(m.text_at(2, 3, static_cast<int>(word(question_effect).size())), word(question_effect));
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
  const std::size_t first_question = out.find(word(question_effect), start);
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
  EXPECT_EQ(last.text_at(10, 1, static_cast<int>(word(question_side_effects).size())),
            word(question_side_effects));
}

// An invalid answer: a bell, the green message on row 4, the valid answers in table order
// below it, a copy of the question, and the question written again in attribute 0.
TEST(Consultation, InvalidAnswerMessageAndListing) {
  struct Case {
    Word attribute, question;
    const char* script;
    std::vector<std::pair<Word, Value>> listing;
    Value accepted;
  };
  const Case cases[] = {
      {effect,
       question_effect,
       "high.\nup.\n",
       {{effect_up_description, up}, {unch_description, unch}, {effect_down_description, down}},
       up},
      {side_effects,
       question_side_effects,
       "medium-low.\nlow-medium.\n",
       {{low_description, low},
        {low_medium_description, kLowMedium},
        {medium_high_description, kMediumHigh},
        {high_description, high}},
       kLowMedium},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(name(c.attribute)));
    AppConsole app(c.script);
    AttributeValuePair pair{c.attribute, {}};
    ask_question(app.console, pair);
    EXPECT_EQ(pair.value, c.accepted);
    ConsoleModel m = app.model();
    EXPECT_EQ(m.bells(), 1);
    std::vector<ExpectedRow> expected{
        {4, pair_text(invalid_answer_lead, c.attribute) + word(invalid_answer_tail)}};
    int row = 5;
    for (const auto& [description, answer] : c.listing) {
      expected.push_back(
          {row++, "    " + pair_text(description, answer) + word(valid_answer_suffix)});
    }
    expected.push_back({row + 1, word(c.question)});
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
    Word attribute;
    const char* script;
    int invalid;
    Value accepted;
  };
  const Case cases[] = {
      {effect, "up.\n", 0, up},
      {effect, "Down.\nX.\n_.\nunch.\n", 3, unch},
      {effect, "high.\ndown.\n", 1, down},
      {side_effects, "low - medium .\n", 0, kLowMedium},
      {side_effects, "medium.\nmedium-low.\nlow-X.\nX-high.\nmedium-high.\n", 4, kMediumHigh},
      {side_effects, "\x1a\nhigh.\n", 1, high},
      {recovery, "'up'.\n", 0, up},
      {stamina, "1.\n$up$.\n\"up\".\ndown.\n", 3, down},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.script));
    AppConsole app(c.script);
    EXPECT_EQ(read_checked_answer(app.console, *find_question(c.attribute)), c.accepted);
    EXPECT_EQ(app.model().bells(), c.invalid);
  }
}

// The hint in brackets after each question: every answer typed as the hint shows it, with
// its period and Return, is accepted at once, and together they are all the valid answers.
TEST(Consultation, QuestionHintsShowEveryAnswerWithItsPeriod) {
  for (Word attribute : {effect, recovery, stamina, side_effects}) {
    SCOPED_TRACE(std::string(name(attribute)));
    const Question question = *find_question(attribute);
    const std::string hint_text = word(question.text);
    const std::size_t open = hint_text.rfind('(');
    const std::size_t close = hint_text.rfind(')');
    ASSERT_NE(open, std::string::npos);
    ASSERT_NE(close, std::string::npos);
    std::istringstream hint(hint_text.substr(open + 1, close - open - 1));
    std::vector<Value> accepted;
    for (std::string shown; hint >> shown;) {
      SCOPED_TRACE(shown);
      ASSERT_EQ(shown.back(), '.');
      AppConsole app(shown + "\n");
      accepted.push_back(read_checked_answer(app.console, question));
      EXPECT_EQ(app.model().bells(), 0);
    }
    std::vector<Value> valid;
    for (const AnswerRow& row : answer_rows(attribute)) valid.push_back(row.answer);
    EXPECT_TRUE(std::is_permutation(accepted.begin(), accepted.end(), valid.begin(), valid.end()));
  }
}

ConsultationAnswers answered(Value e, Value r, Value s, Value se, Word c1, Word c2) {
  ConsultationAnswers answers;
  answers.effect.value = e;
  answers.recovery.value = r;
  answers.stamina.value = s;
  answers.side_effects.value = se;
  answers.conclusion_1.value = c1;
  answers.conclusion_2.value = c2;
  return answers;
}

// The echo screen: the title, the four answers blinking green, the conclusions in yellow,
// the closing text, and the two typed lines; Return says yes, any other key no.
TEST(Consultation, EchoScreen) {
  const ConsultationAnswers answers = answered(up, down, unch, kMediumHigh, grade_1, direction_3);
  AppConsole app("\r");
  EXPECT_TRUE(show_answer_echo(app.console, answers));
  ConsoleModel m = app.model();
  const std::string answer_prefix = word(answer_echo_prefix);
  const std::string conclusion_prefix = word(conclusion_echo_prefix);
  EXPECT_TRUE(screen_is(m, {{5, "    " + word(echo_title)},
                            {7, answer_prefix + pair_text(effect, up)},
                            {8, answer_prefix + pair_text(recovery, down)},
                            {9, answer_prefix + pair_text(stamina, unch)},
                            {10, answer_prefix + pair_text(side_effects, kMediumHigh)},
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
    EXPECT_FALSE(show_answer_echo(other.console, answers));
  }
}

// The result screen: six advice texts from rows 3, 6, ... 18 in white, the frame drawn over
// them in cyan, and the title over its top edge.
TEST(Consultation, ResultScreen) {
  const ConsultationAnswers answers = answered(down, unch, up, low, medium, direction_1);
  AppConsole app;
  app.screen.set_attributes(Sgr::white);  // as the echo screen leaves it
  show_result_screen(app.console, answers);
  ConsoleModel m = app.model();
  const Word texts[] = {advice_effect_down,      advice_recovery_unch, advice_stamina_up,
                        advice_side_effects_low, advice_medium,        advice_direction_1};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(std::string(name(texts[i])));
    const std::string advice = word(texts[i]);
    const int row = 3 + 3 * i;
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
  EXPECT_EQ(m.text_at(15, 3, static_cast<int>(word(advice_medium).size()) - 2),
            word(advice_medium).substr(2));
  EXPECT_EQ(m.text_at(18, 3, static_cast<int>(word(advice_direction_1).size()) - 2),
            word(advice_direction_1).substr(2));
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
