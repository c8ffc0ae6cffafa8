// SPDX-License-Identifier: MIT
#include "app/explanation.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "app/readings.h"
#include "app/vocabulary.h"
#include "console/screen/target_console.h"

namespace bpconsult {
namespace {

using enum Word;
using Layout = ExplanationLayout;

// How a value is written in a condition's cell: in its short form when the knowledge gives
// it one, so that a row fits, else as this edition shows a value (an answer as typed).
std::string value_text(const Attribute& attribute, ValueIndex value) {
  const AttributeValue& v = attribute.values[value];
  if (!v.short_text.empty()) return v.short_text;
  return shown_value(v);
}

std::string allowed_text(const Knowledge& knowledge, const Condition& condition) {
  const Attribute& attribute = knowledge.attribute(condition.attribute);
  std::string shown;
  for (ValueIndex value : condition.allowed) {
    if (!shown.empty()) shown += text(explain_value_separator);
    shown += value_text(attribute, value);
  }
  return shown;
}

const FrameTried* tried(const SearchTrace& trace, int frame) {
  const auto at = std::find_if(trace.begin(), trace.end(),
                               [frame](const FrameTried& t) { return t.frame == frame; });
  return at == trace.end() ? nullptr : &*at;
}

std::string frame_number(int frame) {
  std::string number = std::to_string(frame);
  return std::string(number.size() < 2 ? 2 - number.size() : 0, ' ') + number;
}

// The headings are the attributes that the conclusion's first frame reads.
void write_heading(Screen& screen, int row, const Knowledge& knowledge, const Frame& frame) {
  show_text_at(screen, kUnderlinedWhite, {row, Layout::kNumberColumn}, text(explain_frame_heading));
  for (std::size_t k = 0; k < frame.conditions.size(); ++k) {
    show_text_at(screen, kUnderlinedWhite, {row, Layout::condition_column(static_cast<int>(k)) + 2},
                 knowledge.attribute(frame.conditions[k].attribute).name);
  }
  show_text_at(screen, kUnderlinedWhite, {row, Layout::kValueColumn},
               knowledge.attribute(frame.conclusion).name);
}

// One frame on its row: held (yellow, marked), tried and failed (the first condition that
// failed marked in red), or not looked at (no mark).
void write_frame(Screen& screen, int row, const Knowledge& knowledge, int number,
                 const Frame& frame, const FrameTried* trial) {
  const bool held = trial != nullptr && trial->check.holds;
  const TextAttr attr = held ? TextAttr(Sgr::yellow) : TextAttr(Sgr::white);
  if (held) show_text_at(screen, attr, {row, Layout::kHeldMarkColumn}, text(explain_held_mark));
  show_text_at(screen, attr, {row, Layout::kNumberColumn}, frame_number(number));
  const std::vector<Condition>& conditions = frame.conditions;
  for (std::size_t k = 0; k < conditions.size(); ++k) {
    const int column = Layout::condition_column(static_cast<int>(k));
    const bool failed = trial != nullptr && trial->check.first_failed == k;
    if (failed) show_text_at(screen, Sgr::red, {row, column}, text(explain_failed_mark));
    show_text_at(screen, failed ? TextAttr(Sgr::red) : attr, {row, column + 2},
                 allowed_text(knowledge, conditions[k]));
  }
  show_text_at(screen, attr, {row, Layout::kValueColumn},
               shown_value(knowledge.attribute(frame.conclusion).values[frame.value]));
}

}  // namespace

void await_explanation(Console& console) {
  const std::string_view prompt = text(explain_result_prompt);
  type_text_at(console.screen, Sgr::yellow, Layout::kResultPrompt, prompt);
  wait_for_return(console,
                  {Layout::kResultPrompt.row, Layout::kResultPrompt.column + text_columns(prompt)});
}

void show_explanation(Console& console, const Knowledge& knowledge, const Record& record,
                      const InferenceTrace& trace) {
  Screen& screen = console.screen;
  screen.clear();
  sound_bell(screen);
  draw_frame(screen, Sgr::cyan, Layout::kFrame);
  show_text_at(screen, Sgr::cyan, Layout::kTitle, text(explain_title));
  const std::vector<Frame>& frames = knowledge.frames();
  int row = Layout::kFirstRow;
  for (std::size_t c = 0; c < knowledge.conclusion_count(); ++c) {
    const AttributeIndex conclusion = knowledge.conclusion(c);
    if (c > 0) {
      // The conclusion before this one, which this one's frames read.
      const AttributeIndex read = knowledge.conclusion(c - 1);
      show_text_at(
          screen, Sgr::green, {row++, Layout::kTextColumn},
          std::string(text(explain_reads_first)) + shown_pair(knowledge, read, *record[read]));
    }
    bool heading = false;
    for (std::size_t i = 0; i < frames.size(); ++i) {
      if (frames[i].conclusion != conclusion) continue;
      if (!heading) write_heading(screen, row++, knowledge, frames[i]);
      heading = true;
      const int number = static_cast<int>(i + 1);
      write_frame(screen, row++, knowledge, number, frames[i], tried(trace[c], number));
    }
  }
  type_text_at(screen, Sgr::white, {Layout::kLegendRow, Layout::kTextColumn}, text(explain_legend));
}

}  // namespace bpconsult
