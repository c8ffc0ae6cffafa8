// SPDX-License-Identifier: MIT
#include "app/why_screen.h"

#include <algorithm>
#include <string>

#include "app/question_purpose.h"
#include "app/readings.h"
#include "app/value_format.h"
#include "app/vocabulary.h"
#include "console/screen/target_console.h"

namespace bpconsult {
namespace {

using enum Word;
using Layout = WhyLayout;

// Lays out the WHY screen from the purpose that question_purpose works out for a question and a
// level. The small text builders turn frame lists, answer outlooks and unused questions into
// lines, and show_why places them on fixed rows. Its int result carries state between calls: the
// caller passes it back as the level when why. is typed again, so that repeated requests climb and
// then start over.
std::string frames_or_none(const std::vector<int>& frames) {
  return frames.empty() ? std::string(sjis_text(table_none)) : frame_list(frames);
}

// What one answer settles: the frame that then holds, or the frames of which one will; the
// answers stand in a column as wide as the longest.
std::string outlook_text(const AnswerSpace& space, std::size_t q, const AnswerOutlook& outlook) {
  // The width is taken over all answers of the question, not just this one, so that the arrows
  // line up from row to row.
  std::size_t width = 0;
  for (const Value& answer : space.answers(q)) width = std::max(width, typed_text(answer).size());
  std::string answer = typed_text(space.answers(q)[outlook.answer]) + ".";
  // Three more than the longest answer leaves room for the period and two blanks: with a longest
  // answer of six characters, each is padded to nine.
  answer.resize(width + 3, ' ');
  return "  " + answer + std::string(sjis_text(trace_arrow)) + " " +
         frames_or_none(outlook.frames) +
         std::string(sjis_text(outlook.frames.size() == 1 ? why_holds : why_one_of));
}

// The questions still to come that the inference then does not use; empty when none.
std::string unused_text(const AnswerSpace& space, const AnswerOutlook& outlook) {
  if (outlook.unused.empty()) return {};
  std::string shown(sjis_text(why_unused_lead));
  for (std::size_t i = 0; i < outlook.unused.size(); ++i) {
    if (i > 0) shown += sjis_text(list_separator);
    shown += space.question(outlook.unused[i]);
  }
  return shown + std::string(sjis_text(why_unused));
}

}  // namespace

int show_why(Console& console, const AnswerSpace& space, const PartialChoice& given, std::size_t q,
             int level) {
  std::optional<QuestionPurpose> purpose = question_purpose(space, given, q, level);
  // A level without a purpose falls back to the first. The variable itself is reset too, because
  // the search for a higher level and the returned value are both counted from it.
  if (!purpose) {
    level = 0;
    purpose = question_purpose(space, given, q, level);
  }
  Screen& screen = console.screen;
  screen.clear();
  sound_bell(screen);
  draw_frame(screen, Sgr::cyan, Layout::kFrame);
  show_text_at(screen, Sgr::cyan, Layout::kTitle, sjis_text(why_title));
  show_text_at(screen, Sgr::white, {Layout::kQuestionRow, Layout::kTextColumn},
               std::string(sjis_text(why_question_lead)) + std::string(space.question(q)));
  // Still empty after the fallback, so not even level 0 has a purpose for this question.
  if (!purpose) {
    // A question that no frame reads: only the advice uses it.
    show_text_at(screen, Sgr::green, {Layout::kServesRow, Layout::kTextColumn},
                 sjis_text(why_none_reading));
    show_text_at(screen, Sgr::green, {Layout::kServesRow + 1, Layout::kTextColumn},
                 sjis_text(why_still_asked));
  } else {
    std::string serves;
    if (purpose->below) {
      serves =
          std::string(space.conclusion(*purpose->below)) + std::string(sjis_text(why_serves_up));
    } else {
      serves = std::string(sjis_text(why_serves));
    }
    show_text_at(screen, Sgr::green, {Layout::kServesRow, Layout::kTextColumn},
                 serves + std::string(space.conclusion(purpose->conclusion)));
    show_text_at(screen, Sgr::white, {Layout::kPossibleRow, Layout::kTextColumn},
                 std::string(sjis_text(why_possible)) + frames_or_none(purpose->possible));
    // The conclusion may still be open while this question no longer matters to it; the screen
    // then says so in place of the list of reading frames, and the outlook for each answer follows
    // in either case.
    if (!purpose->needed) {
      show_text_at(screen, Sgr::yellow, {Layout::kReadingRow, Layout::kTextColumn},
                   sjis_text(why_none_reading));
      show_text_at(screen, Sgr::yellow, {Layout::kReadingRow + 1, Layout::kTextColumn},
                   sjis_text(why_still_asked));
    } else {
      show_text_at(screen, Sgr::white, {Layout::kReadingRow, Layout::kTextColumn},
                   std::string(sjis_text(why_reading)) + frames_or_none(purpose->reading));
    }
    show_text_at(screen, Sgr::white, {Layout::kByAnswerRow, Layout::kTextColumn},
                 sjis_text(why_by_answer));
    // One row an answer, and one for the questions it leaves unused where all of them fit
    // above the closing lines (a knowledge file may give a question up to seven answers).
    std::size_t rows = purpose->answers.size();
    for (const AnswerOutlook& outlook : purpose->answers) rows += outlook.unused.empty() ? 0 : 1;
    // Rows 11 to 19 are free, nine in all. Seven answers with two unused lines just fit; with
    // three they would need ten, and then all the unused lines are left out rather than some, so
    // that a missing line is not mistaken for an answer that uses everything.
    const bool with_unused = static_cast<int>(rows) <= Layout::kAgainRow - Layout::kByAnswerRow - 1;
    int row = Layout::kByAnswerRow + 1;
    for (const AnswerOutlook& outlook : purpose->answers) {
      // The answer's own row is written whatever the space; only the line below it is optional.
      show_text_at(screen, Sgr::yellow, {row++, Layout::kTextColumn},
                   outlook_text(space, q, outlook));
      const std::string unused = unused_text(space, outlook);
      if (with_unused && !unused.empty()) {
        show_text_at(screen, Sgr::green, {row++, Layout::kTextColumn + 6}, unused);
      }
    }
  }
  // Looks one level ahead, since the closing line must tell whether another why. leads higher. The
  // test on purpose comes first, so a question without one is not searched again.
  const bool higher = purpose && question_purpose(space, given, q, level + 1).has_value();
  show_text_at(screen, Sgr::white, {Layout::kAgainRow, Layout::kTextColumn},
               sjis_text(higher ? why_again : why_no_higher));
  const std::string_view back = sjis_text(why_return);
  show_text_at(screen, Sgr::yellow, Layout::kReturn, back);
  // The position passed is just past the prompt text, counted in screen columns rather than bytes,
  // as the text is Shift-JIS.
  wait_for_return(console, {Layout::kReturn.row, Layout::kReturn.column + text_columns(back)});
  // Zero makes the next why. start again from the first conclusion once the top has been shown.
  return higher ? level + 1 : 0;
}

}  // namespace bpconsult
