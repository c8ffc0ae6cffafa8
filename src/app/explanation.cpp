// SPDX-License-Identifier: MIT
#include "app/explanation.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "app/answer_space.h"
#include "app/readings.h"
#include "app/value_format.h"
#include "app/vocabulary.h"
#include "console/screen/target_console.h"

namespace bpconsult {
namespace {

using enum Word;
using Layout = ExplanationLayout;

constexpr TextAttr kUnderlinedYellow{Sgr::underline, Sgr::yellow};
constexpr TextAttr kChangedFrame{Sgr::underline, Sgr::magenta};

std::string allowed_text(const Knowledge& knowledge, const Condition& condition) {
  const Attribute& attribute = knowledge.attribute(condition.attribute);
  std::string shown;
  for (ValueIndex value : condition.allowed) {
    if (!shown.empty()) shown += sjis_text(explain_value_separator);
    shown += cell_text(attribute, value);
  }
  return shown;
}

// Null means the search never got to this frame, which write_frame shows differently from a frame
// that was tried and failed.
const FrameTried* tried(const SearchTrace& trace, int frame) {
  const auto at = std::find_if(trace.begin(), trace.end(),
                               [frame](const FrameTried& t) { return t.frame == frame; });
  return at == trace.end() ? nullptr : &*at;
}

bool same_mark(const FrameTried* a, const FrameTried* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return a->check.holds == b->check.holds && a->check.first_failed == b->check.first_failed;
}

// The record over the bottom edge: each question with its answer as typed; under what-if the
// selected one in yellow. An odd width gets one blank, so that the edge resumes whole. When
// the names of a knowledge file's questions make it longer than the edge, the answers stand
// alone.
void write_record(Screen& screen, const Knowledge& knowledge, const Record& record,
                  const WhatIfView* what_if) {
  const auto pairs = [&](bool named) {
    std::vector<std::string> shown;
    for (AttributeIndex q = 0; q < knowledge.question_count(); ++q) {
      const Value& answer = knowledge.value(q, *record[q]);
      shown.push_back(named ? typed_pair(knowledge.attribute(q).name, answer) : typed_text(answer));
    }
    return shown;
  };
  const auto width = [](const std::vector<std::string>& shown) {
    int columns =
        text_columns(sjis_text(explain_record_lead)) + text_columns(sjis_text(explain_record_tail));
    for (std::size_t q = 0; q < shown.size(); ++q) {
      columns +=
          text_columns(shown[q]) + (q > 0 ? text_columns(sjis_text(explain_record_separator)) : 0);
    }
    return columns + 1;  // the blank that may even it out
  };
  // From column 5 to the corner piece at column 79.
  constexpr int kRoom = 79 - Layout::kRecord.column;
  std::vector<std::string> shown = pairs(true);
  if (width(shown) > kRoom) shown = pairs(false);
  show_text_at(screen, Sgr::white, Layout::kRecord, sjis_text(explain_record_lead));
  int columns = text_columns(sjis_text(explain_record_lead));
  for (std::size_t q = 0; q < shown.size(); ++q) {
    if (q > 0) {
      screen.write_text(sjis_text(explain_record_separator));
      columns += text_columns(sjis_text(explain_record_separator));
    }
    const bool selected = what_if != nullptr && what_if->selected == q;
    screen.set_attributes(selected ? kUnderlinedYellow : TextAttr(Sgr::white));
    screen.write_text(shown[q]);
    screen.set_attributes(Sgr::white);
    columns += text_columns(shown[q]);
  }
  if (columns % 2 != 0) screen.write_text(" ");
  screen.write_text(sjis_text(explain_record_tail));
}

// The headings are the attributes that the conclusion's first frame reads.
void write_heading(Screen& screen, int row, const Knowledge& knowledge, const Frame& frame) {
  show_text_at(screen, kUnderlinedWhite, {row, Layout::kNumberColumn},
               sjis_text(explain_frame_heading));
  for (std::size_t k = 0; k < frame.conditions.size(); ++k) {
    show_text_at(screen, kUnderlinedWhite, {row, Layout::condition_column(static_cast<int>(k)) + 2},
                 knowledge.attribute(frame.conditions[k].attribute).name);
  }
  // The lead, where a knowledge file's long name leaves room for it before column 79.
  const std::string& name = knowledge.attribute(frame.conclusion).name;
  const bool lead = Layout::kValueColumn + text_columns(sjis_text(explain_conclusion_lead)) +
                        text_columns(name) <=
                    79;
  show_text_at(screen, kUnderlinedWhite, {row, Layout::kValueColumn},
               (lead ? std::string(sjis_text(explain_conclusion_lead)) : std::string()) + name);
}

// One frame on its row: held (yellow, marked), tried and failed (the first condition that
// failed marked in red), or not looked at (no mark). A frame whose mark has just changed
// has its number in underlined magenta.
void write_frame(Screen& screen, int row, const Knowledge& knowledge, int number,
                 const Frame& frame, const FrameTried* trial, bool changed) {
  const bool held = trial != nullptr && trial->check.holds;
  const TextAttr attr = held ? TextAttr(Sgr::yellow) : TextAttr(Sgr::white);
  if (held)
    show_text_at(screen, attr, {row, Layout::kHeldMarkColumn}, sjis_text(explain_held_mark));
  show_text_at(screen, changed ? kChangedFrame : attr, {row, Layout::kNumberColumn},
               frame_number(number));
  const std::vector<Condition>& conditions = frame.conditions;
  for (std::size_t k = 0; k < conditions.size(); ++k) {
    const int column = Layout::condition_column(static_cast<int>(k));
    const bool failed = trial != nullptr && trial->check.first_failed == k;
    if (failed) show_text_at(screen, Sgr::red, {row, column}, sjis_text(explain_failed_mark));
    show_text_at(screen, failed ? TextAttr(Sgr::red) : attr, {row, column + 2},
                 allowed_text(knowledge, conditions[k]));
  }
  show_text_at(screen, attr, {row, Layout::kValueColumn},
               shown_value(knowledge.attribute(frame.conclusion).values[frame.value]));
}

}  // namespace

void await_explanation(Console& console) {
  const std::string_view prompt = sjis_text(explain_result_prompt);
  type_text_at(console.screen, Sgr::yellow, Layout::kResultPrompt, prompt);
  wait_for_return(console,
                  {Layout::kResultPrompt.row, Layout::kResultPrompt.column + text_columns(prompt)});
}

void show_explanation(Console& console, const Knowledge& knowledge, const Record& record,
                      const InferenceTrace& trace, const WhatIfView* what_if) {
  Screen& screen = console.screen;
  const bool first = what_if == nullptr || what_if->first;
  screen.clear();
  if (first) sound_bell(screen);
  draw_frame(screen, Sgr::cyan, Layout::kFrame);
  show_text_at(screen, Sgr::cyan, Layout::kTitle, sjis_text(explain_title));
  const std::vector<Frame>& frames = knowledge.frames();
  int row = Layout::kFirstRow;
  for (std::size_t c = 0; c < knowledge.conclusion_count(); ++c) {
    const AttributeIndex conclusion = knowledge.conclusion(c);
    if (c > 0) {
      // The conclusion before this one, which this one's frames read.
      const AttributeIndex read = knowledge.conclusion(c - 1);
      // (A read conclusion that no frame gave, which only a what-if record of a knowledge
      // with a gap can have, shows as not known.)
      show_text_at(screen, Sgr::green, {row++, Layout::kTextColumn},
                   std::string(sjis_text(explain_reads_first)) +
                       (record[read] ? shown_pair(knowledge, read, *record[read])
                                     : knowledge.attribute(read).name + " " +
                                           std::string(sjis_text(pair_separator)) + " " +
                                           std::string(sjis_text(trace_unset))));
    }
    bool heading = false;
    for (std::size_t i = 0; i < frames.size(); ++i) {
      if (frames[i].conclusion != conclusion) continue;
      if (!heading) write_heading(screen, row++, knowledge, frames[i]);
      heading = true;
      const int number = static_cast<int>(i + 1);
      const FrameTried* now = c < trace.size() ? tried(trace[c], number) : nullptr;
      const bool changed = what_if != nullptr && what_if->before != nullptr &&
                           c < what_if->before->size() &&
                           !same_mark(now, tried((*what_if->before)[c], number));
      write_frame(screen, row++, knowledge, number, frames[i], now, changed);
    }
  }
  write_record(screen, knowledge, record, what_if);
  // The legend is typed when the screen first shows; a what-if redraw shows it at once.
  const auto legend = first ? type_text_at : show_text_at;
  legend(screen, Sgr::white, {Layout::kLegendRow, Layout::kTextColumn}, sjis_text(explain_legend));
  legend(screen, Sgr::white, {Layout::kCellsLegendRow, Layout::kTextColumn},
         sjis_text(explain_cells_legend));
  if (what_if != nullptr)
    show_text_at(screen, Sgr::white, Layout::kWhatIfKeys, sjis_text(whatif_keys));
}

}  // namespace bpconsult
