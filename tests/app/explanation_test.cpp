// SPDX-License-Identifier: MIT
#include "app/explanation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/consultation.h"
#include "console/term/term_writer.h"
#include "support/app_fixture.h"
#include "support/expected_inference.h"

namespace bpconsult {
namespace {

using testing::AppConsole;
using testing::ConsoleModel;
using testing::word;
using enum Word;
using namespace testing;
using Layout = ExplanationLayout;

const Knowledge& built_in() {
  return built_in_knowledge();
}

const std::string& name_of(AttributeIndex attribute) {
  return built_in().attribute(attribute).name;
}

// The rows of the screen: each conclusion's heading, then its frames; between the two the
// line that says the second reads the first.
constexpr int kFirstHeadingRow = 2;
constexpr int kReadsRow = 14;
constexpr int kSecondHeadingRow = 15;
int row_of_frame(int frame) {
  return frame <= 11 ? kFirstHeadingRow + frame : kSecondHeadingRow + frame - 11;
}

std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::vector<std::string> split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at = text.find(separator); at != std::string::npos;
       at = text.find(separator, start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
  parts.push_back(text.substr(start));
  return parts;
}

// A frame's row as the screen shows it.
struct ShownFrame {
  std::string number;
  bool held = false;
  std::vector<bool> failed_marks;
  std::vector<std::vector<std::string>> allowed;
  std::string value;
  std::vector<int> number_attribute;
};

ShownFrame read_frame(const ConsoleModel& m, int row, int conditions) {
  ShownFrame f;
  f.number = m.text_at(row, Layout::kNumberColumn, 2);
  f.number_attribute = m.attribute_at(row, Layout::kNumberColumn + 1);
  f.held = m.text_at(row, Layout::kHeldMarkColumn, 2) == word(explain_held_mark);
  for (int k = 0; k < conditions; ++k) {
    const int column = Layout::condition_column(k);
    const int end = k + 1 < conditions ? Layout::condition_column(k + 1) : Layout::kValueColumn;
    f.failed_marks.push_back(m.text_at(row, column, 2) == word(explain_failed_mark));
    f.allowed.push_back(split(trimmed(m.text_at(row, column + 2, end - column - 2)),
                              word(explain_value_separator)));
  }
  f.value = trimmed(m.text_at(row, Layout::kValueColumn, 79 - Layout::kValueColumn));
  return f;
}

// How a condition names an input value: the first conclusion's values by the short forms
// the knowledge gives them (第１段階, 第２段階, 第３段階), an answer as typed (low-medium).
std::string shown_input(AttributeIndex attribute, ValueIndex value) {
  if (attribute == conclusion_1) return built_in().attribute(attribute).values[value].short_text;
  std::string typed = term_text(built_in().value(attribute, value).to_term());
  std::erase(typed, ' ');
  return typed;
}

// How the value column and the line between the conclusions name a value: by the label the
// knowledge gives it (medium as 第２段階（中程度）), else by the value itself.
std::string own_name(AttributeIndex attribute, ValueIndex value) {
  const AttributeValue& v = built_in().attribute(attribute).values[value];
  return v.label.empty() ? term_text(v.value.to_term()) : v.label;
}

// The record over the bottom edge, as the user typed it.
std::string shown_record(const std::vector<std::string_view>& typed) {
  std::string shown = word(explain_record_lead);
  for (std::size_t q = 0; q < typed.size(); ++q) {
    if (q > 0) shown += word(explain_record_separator);
    shown += name_of(static_cast<AttributeIndex>(q)) + " = " + std::string(typed[q]);
  }
  if (shown.size() % 2 != 0) shown += " ";  // the edge resumes at an odd column
  return shown + word(explain_record_tail);
}

std::string two_columns(int number) {
  return (number < 10 ? " " : "") + std::to_string(number);
}

// One conclusion's frames on the screen against the grids: the frame of the grid marked as
// held, with its value; each frame before it with exactly one failed mark, on the first
// condition whose values as shown do not hold the input; the frames after it unmarked.
void expect_frames(const ConsoleModel& m, int first, int last, int held,
                   const std::vector<std::pair<AttributeIndex, ValueIndex>>& inputs,
                   AttributeIndex conclusion, ValueIndex value) {
  for (int frame = first; frame <= last; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    const ShownFrame f = read_frame(m, row_of_frame(frame), static_cast<int>(inputs.size()));
    EXPECT_EQ(f.number, two_columns(frame));
    EXPECT_EQ(f.held, frame == held);
    std::optional<std::size_t> first_unmet;
    for (std::size_t k = 0; k < inputs.size() && !first_unmet; ++k) {
      const std::vector<std::string>& allowed = f.allowed[k];
      const std::string input = shown_input(inputs[k].first, inputs[k].second);
      if (std::find(allowed.begin(), allowed.end(), input) == allowed.end()) {
        first_unmet = k;
      }
    }
    for (std::size_t k = 0; k < inputs.size(); ++k) {
      EXPECT_EQ(f.failed_marks[k], frame < held && first_unmet == k) << "condition " << k;
    }
    if (frame < held) {
      EXPECT_TRUE(first_unmet.has_value()) << "a frame before the held one holds";
    }
    if (frame == held) {
      EXPECT_FALSE(first_unmet.has_value());
      EXPECT_EQ(f.value, own_name(conclusion, value));
      EXPECT_EQ(f.number_attribute, std::vector<int>{33});
    } else {
      EXPECT_EQ(f.number_attribute, std::vector<int>{37});
    }
  }
}

ConsoleModel explanation_of(Record& answers) {
  InferenceTrace trace;
  EXPECT_TRUE(derive_conclusions(built_in(), answers, &trace));
  AppConsole app;
  show_explanation(app.console, built_in(), answers, trace);
  return app.model();
}

// Every combination of the four answers: the marks of both searches against the grids, all
// 17 frames on their rows, the line between the two conclusions with the value read, and
// everything inside the frame, with no row wrapped and no scroll.
TEST(Explanation, EveryCombinationAgainstTheGrids) {
  for (const ExpectedFirst& e : kFirst) {
    for (std::string_view side_effect : kAnswers[side_effects]) {
      const ExpectedSecond& second = expected_second(side_effect, e.conclusion);
      SCOPED_TRACE(std::string(e.effect) + ", " + std::string(e.recovery) + ", " +
                   std::string(e.stamina) + ", " + std::string(side_effect));
      Record answers = first_record(e, side_effect);
      const ConsoleModel m = explanation_of(answers);
      EXPECT_EQ(m.wraps(), 0);
      EXPECT_EQ(m.scrolls(), 0);
      EXPECT_EQ(m.bells(), 1);
      for (int row = 2; row <= 22; ++row) {
        EXPECT_EQ(m.text_at(row, 1, 2), testing::kFrameSide) << "row " << row;
        EXPECT_EQ(m.text_at(row, 79, 2), testing::kFrameSide) << "row " << row;
      }
      EXPECT_EQ(m.text_at(23, 79, 2), "\x81\xA6");
      const std::string record = shown_record({e.effect, e.recovery, e.stamina, side_effect});
      EXPECT_EQ(
          m.text_at(Layout::kRecord.row, Layout::kRecord.column, static_cast<int>(record.size())),
          record);
      EXPECT_EQ(trimmed(m.text_at(kFirstHeadingRow, Layout::kValueColumn, 24)),
                word(explain_conclusion_lead) + name_of(conclusion_1));
      EXPECT_EQ(m.text_at(1, Layout::kTitle.column, 14), word(explain_title));
      EXPECT_EQ(m.text_at(kFirstHeadingRow, Layout::condition_column(0) + 2, 4), name_of(effect));
      EXPECT_EQ(m.text_at(kFirstHeadingRow, Layout::condition_column(1) + 2, 4), name_of(recovery));
      EXPECT_EQ(m.text_at(kFirstHeadingRow, Layout::condition_column(2) + 2, 4), name_of(stamina));
      EXPECT_EQ(m.text_at(kSecondHeadingRow, Layout::condition_column(0) + 2, 6),
                name_of(side_effects));
      EXPECT_EQ(m.text_at(kSecondHeadingRow, Layout::condition_column(1) + 2, 10),
                name_of(conclusion_1));
      expect_frames(m, 1, 11, e.frame,
                    {{effect, *answers[effect]},
                     {recovery, *answers[recovery]},
                     {stamina, *answers[stamina]}},
                    conclusion_1, e.conclusion);
      expect_frames(m, 12, 17, second.frame,
                    {{side_effects, *answers[side_effects]}, {conclusion_1, e.conclusion}},
                    conclusion_2, second.conclusion);
      const std::string reads = word(explain_reads_first) + name_of(conclusion_1) + " " +
                                word(pair_separator) + " " + own_name(conclusion_1, e.conclusion);
      EXPECT_EQ(trimmed(m.text_at(kReadsRow, Layout::kTextColumn, 74)), reads);
      EXPECT_EQ(trimmed(m.text_at(Layout::kLegendRow, Layout::kTextColumn, 74)),
                word(explain_legend));
      EXPECT_EQ(trimmed(m.text_at(Layout::kCellsLegendRow, Layout::kTextColumn, 76)),
                word(explain_cells_legend));
    }
  }
}

// With the option, Return on the result screen leads to the explanation; another key there
// rings and is wiped, as at a page end. Without it the result screen is the end, as it was.
TEST(Explanation, ConsultationWithAndWithoutTheOption) {
  const std::string answers = "up.\nunch.\ndown.\nlow.\n\r";
  AppConsole plain(answers);
  run_consultation(plain.console);
  EXPECT_EQ(testing::occurrences(plain.output.bytes(), word(explain_result_prompt)), 0);
  EXPECT_EQ(testing::occurrences(plain.output.bytes(), word(explain_title)), 0);

  AppConsole explained(answers + "x\r");
  run_consultation(explained.console, {.explain = true, .knowledge = &built_in()});
  const std::string& out = explained.output.bytes();
  const std::size_t prompt = out.find(word(explain_result_prompt));
  const std::size_t title = out.find(word(explain_title));
  ASSERT_NE(prompt, std::string::npos);
  ASSERT_NE(title, std::string::npos);
  EXPECT_LT(out.find(word(result_title)), prompt);
  EXPECT_LT(prompt, title);
  ConsoleModel before;  // up to the explanation's clear
  before.feed(out.substr(0, out.find("\x1b[2J", prompt)));
  EXPECT_EQ(before.text_at(Layout::kResultPrompt.row, Layout::kResultPrompt.column,
                           static_cast<int>(word(explain_result_prompt).size())),
            word(explain_result_prompt));
  const ConsoleModel m = explained.model();
  EXPECT_EQ(m.text_at(row_of_frame(6), Layout::kHeldMarkColumn, 2), word(explain_held_mark));
  EXPECT_EQ(m.text_at(row_of_frame(13), Layout::kHeldMarkColumn, 2), word(explain_held_mark));
  // The bell for x, and the explanation's.
  EXPECT_EQ(testing::occurrences(out.substr(prompt), "\x07"), 2);
}

}  // namespace
}  // namespace bpconsult
