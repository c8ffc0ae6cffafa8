// SPDX-License-Identifier: MIT
#include "app/why_screen.h"

#include <gtest/gtest.h>

#include "app/consultation.h"
#include "support/app_fixture.h"
#include "support/built_in_places.h"

namespace bpconsult {
namespace {

using testing::AppConsole;
using testing::word;
using Layout = WhyLayout;

// A row of the model as text, from column 1 to 80 or inside the frame, without trailing blanks.
std::string row_text(const testing::ConsoleModel& m, int row, int from = 1, int columns = 80) {
  std::string text = m.text_at(row, from, columns);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string inside(const testing::ConsoleModel& m, int row) {
  return row_text(m, row, Layout::kTextColumn, 74);
}

// Without the tutor, why. is refused as any other wrong answer; with it, the WHY screen
// shows, Return brings the question back on a fresh screen, and the answer after it is
// taken.
TEST(WhyScreen, WhyIsAnAnswerOnlyUnderTheTutor) {
  const Knowledge& knowledge = built_in_knowledge();
  const AnswerSpace space(knowledge);
  {
    AppConsole app("why.\nup.\n");
    Record record = knowledge.new_record();
    EXPECT_EQ(read_checked_answer(app.console, knowledge, testing::effect, record),
              testing::answer(testing::effect, "up"));
    EXPECT_EQ(testing::occurrences(app.output.bytes(), word(Word::invalid_answer_tail)), 1);
    EXPECT_EQ(testing::occurrences(app.output.bytes(), word(Word::why_title)), 0);
  }
  {
    AppConsole app("why.\n\rup.\n");
    Record record = knowledge.new_record();
    EXPECT_EQ(read_checked_answer(app.console, knowledge, testing::effect, record, &space),
              testing::answer(testing::effect, "up"));
    EXPECT_EQ(testing::occurrences(app.output.bytes(), word(Word::invalid_answer_tail)), 0);
    const std::string& out = app.output.bytes();
    ASSERT_NE(out.find(word(Word::why_title)), std::string::npos);
    // The question again, alone on the screen after the WHY screen.
    testing::ConsoleModel after;
    after.feed(out.substr(out.rfind("\x1b[2J")));
    EXPECT_NE(row_text(after, 2).find(knowledge.attribute(testing::effect).question),
              std::string::npos);
    for (int row = 4; row <= 24; ++row) EXPECT_EQ(row_text(after, row), "") << row;
  }
}

// The screens as the user reads them: the first why. at the recovery after effect up finds
// that the stage no longer needs it and says why it is still asked; the second goes one
// conclusion up, to the direction, and finds nothing above.
TEST(WhyScreen, RecoveryAfterEffectUp) {
  const AnswerSpace space(built_in_knowledge());
  PartialChoice given(space.question_count());
  given[testing::effect] = testing::answer(testing::effect, "up");
  const std::string none_reading = word(Word::why_none_reading);
  {
    AppConsole app("\r");
    EXPECT_EQ(show_why(app.console, space, given, testing::recovery, 0), 1);
    const testing::ConsoleModel m = app.model();
    EXPECT_EQ(m.wraps(), 0);
    EXPECT_EQ(inside(m, Layout::kServesRow),
              word(Word::why_serves) + built_in_knowledge().attribute(testing::conclusion_1).name);
    EXPECT_EQ(inside(m, Layout::kPossibleRow),
              word(Word::why_possible) + word(Word::frame_word) + "6");
    EXPECT_EQ(inside(m, Layout::kReadingRow), none_reading);
    EXPECT_EQ(inside(m, Layout::kAgainRow), word(Word::why_again));
  }
  {
    AppConsole app("\r");
    EXPECT_EQ(show_why(app.console, space, given, testing::recovery, 1), 0);
    const testing::ConsoleModel m = app.model();
    EXPECT_EQ(m.wraps(), 0);
    EXPECT_EQ(inside(m, Layout::kServesRow),
              built_in_knowledge().attribute(testing::conclusion_1).name +
                  word(Word::why_serves_up) +
                  built_in_knowledge().attribute(testing::conclusion_2).name);
    EXPECT_EQ(inside(m, Layout::kReadingRow), none_reading);
    EXPECT_EQ(inside(m, Layout::kAgainRow), word(Word::why_no_higher));
  }
}

}  // namespace
}  // namespace bpconsult
