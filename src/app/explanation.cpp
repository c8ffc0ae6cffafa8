// SPDX-License-Identifier: MIT
#include "app/explanation.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "app/answer_space.h"
#include "app/readings.h"
#include "app/vocabulary.h"
#include "console/screen/target_console.h"
#include "console/term/term_writer.h"

namespace bpconsult {
namespace {

using enum Word;
using Layout = ExplanationLayout;

constexpr TextAttr kUnderlinedYellow{Sgr::underline, Sgr::yellow};
constexpr TextAttr kChangedFrame{Sgr::underline, Sgr::magenta};

// How a value is written: as the user types it, except the two long conclusion_1 values,
// which a condition names by their short forms so that a row fits.
std::string value_text(const Value& value) {
  if (value == Value(grade_1)) return std::string(text(explain_grade_1_short));
  if (value == Value(grade_3)) return std::string(text(explain_grade_3_short));
  return typed_text(value);
}

std::string allowed_text(const Condition& condition) {
  std::string shown;
  for (const Value& value : condition.values()) {
    if (!shown.empty()) shown += text(explain_value_separator);
    shown += value_text(value);
  }
  return shown;
}

// The attribute of the pair that a frame's input k reads.
Word input_attribute(const DrugFrame& frame, std::size_t k) {
  return (ConsultationAnswers{}.*frame.inputs[k]).attribute;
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

bool same_mark(const FrameTried* a, const FrameTried* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return a->check.holds == b->check.holds && a->check.first_failed == b->check.first_failed;
}

// The record over the bottom edge: each asked pair with its answer as typed; under what-if
// the selected one in yellow. An odd width gets one blank, so that the edge resumes whole.
void write_record(Screen& screen, const ConsultationAnswers& answers, const WhatIfView* what_if) {
  show_text_at(screen, Sgr::white, Layout::kRecord, text(explain_record_lead));
  int columns = text_columns(text(explain_record_lead));
  for (std::size_t q = 0; q < std::size(kAskedPairs); ++q) {
    const AttributeValuePair& pair = answers.*kAskedPairs[q];
    if (q > 0) {
      screen.write_text(text(explain_record_separator));
      columns += text_columns(text(explain_record_separator));
    }
    const std::string shown = std::string(text(pair.attribute)) + " " +
                              std::string(text(pair_separator)) + " " + typed_text(*pair.value);
    const bool selected = what_if != nullptr && what_if->selected == q;
    screen.set_attributes(selected ? kUnderlinedYellow : TextAttr(Sgr::white));
    screen.write_text(shown);
    screen.set_attributes(Sgr::white);
    columns += text_columns(shown);
  }
  if (columns % 2 != 0) screen.write_text(" ");
  screen.write_text(text(explain_record_tail));
}

void write_heading(Screen& screen, int row, const DrugFrame& frame) {
  show_text_at(screen, kUnderlinedWhite, {row, Layout::kNumberColumn}, text(explain_frame_heading));
  for (std::size_t k = 0; k < frame.inputs.size(); ++k) {
    show_text_at(screen, kUnderlinedWhite, {row, Layout::condition_column(static_cast<int>(k)) + 2},
                 text(input_attribute(frame, k)));
  }
  show_text_at(screen, kUnderlinedWhite, {row, Layout::kValueColumn},
               std::string(text(explain_conclusion_lead)) + std::string(text(frame.attribute)));
}

// One frame on its row: held (yellow, marked), tried and failed (the first condition that
// failed marked in red), or not looked at (no mark). A frame whose mark has just changed
// has its number in underlined magenta.
void write_frame(Screen& screen, int row, int number, const DrugFrame& frame,
                 const FrameTried* trial, bool changed) {
  const bool held = trial != nullptr && trial->check.holds;
  const TextAttr attr = held ? TextAttr(Sgr::yellow) : TextAttr(Sgr::white);
  if (held) show_text_at(screen, attr, {row, Layout::kHeldMarkColumn}, text(explain_held_mark));
  show_text_at(screen, changed ? kChangedFrame : attr, {row, Layout::kNumberColumn},
               frame_number(number));
  const std::span<const Condition> conditions = frame.conditions();
  for (std::size_t k = 0; k < conditions.size(); ++k) {
    const int column = Layout::condition_column(static_cast<int>(k));
    const bool failed = trial != nullptr && trial->check.first_failed == k;
    if (failed) show_text_at(screen, Sgr::red, {row, column}, text(explain_failed_mark));
    show_text_at(screen, failed ? TextAttr(Sgr::red) : attr, {row, column + 2},
                 allowed_text(conditions[k]));
  }
  show_text_at(screen, attr, {row, Layout::kValueColumn}, term_text(frame.value.to_term()));
}

}  // namespace

void await_explanation(Console& console) {
  const std::string_view prompt = text(explain_result_prompt);
  type_text_at(console.screen, Sgr::yellow, Layout::kResultPrompt, prompt);
  wait_for_return(console,
                  {Layout::kResultPrompt.row, Layout::kResultPrompt.column + text_columns(prompt)});
}

void show_explanation(Console& console, const ConsultationAnswers& answers,
                      const InferenceTrace& trace, const WhatIfView* what_if) {
  Screen& screen = console.screen;
  const bool first = what_if == nullptr || what_if->first;
  screen.clear();
  if (first) sound_bell(screen);
  draw_frame(screen, Sgr::cyan, Layout::kFrame);
  show_text_at(screen, Sgr::cyan, Layout::kTitle, text(explain_title));
  const std::span<const DrugFrame> frames = frame_table();
  int row = Layout::kFirstRow;
  for (std::size_t c = 0; c < std::size(kDerivedPairs); ++c) {
    const AttributeValuePair& conclusion = answers.*kDerivedPairs[c];
    if (c > 0) {
      // The conclusion before this one, which this one's frames read.
      const AttributeValuePair& read = answers.*kDerivedPairs[c - 1];
      // (A read conclusion that no frame gave, which only a what-if record of a knowledge
      // with a gap can have, shows as not known.)
      show_text_at(
          screen, Sgr::green, {row++, Layout::kTextColumn},
          std::string(text(explain_reads_first)) +
              (read.value
                   ? term_text(pair_term(term(read.attribute), read.value->to_term()))
                   : std::string(text(read.attribute)) + " " + std::string(text(pair_separator)) +
                         " " + std::string(text(trace_unset))));
    }
    bool heading = false;
    for (std::size_t i = 0; i < frames.size(); ++i) {
      if (frames[i].attribute != conclusion.attribute) continue;
      if (!heading) write_heading(screen, row++, frames[i]);
      heading = true;
      const int number = static_cast<int>(i + 1);
      const FrameTried* now = tried(trace[c], number);
      const bool changed = what_if != nullptr && what_if->before != nullptr &&
                           !same_mark(now, tried((*what_if->before)[c], number));
      write_frame(screen, row++, number, frames[i], now, changed);
    }
  }
  write_record(screen, answers, what_if);
  // The legend is typed when the screen first shows; a what-if redraw shows it at once.
  const auto legend = first ? type_text_at : show_text_at;
  legend(screen, Sgr::white, {Layout::kLegendRow, Layout::kTextColumn}, text(explain_legend));
  legend(screen, Sgr::white, {Layout::kCellsLegendRow, Layout::kTextColumn},
         text(explain_cells_legend));
  if (what_if != nullptr) show_text_at(screen, Sgr::white, Layout::kWhatIfKeys, text(whatif_keys));
}

}  // namespace bpconsult
