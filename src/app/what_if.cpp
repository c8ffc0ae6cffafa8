// SPDX-License-Identifier: MIT
#include "app/what_if.h"

#include <string>

#include "app/explanation.h"
#include "app/return_prompt.h"
#include "app/sensitivity.h"
#include "app/value_format.h"
#include "app/vocabulary.h"

namespace bpconsult {
namespace {

using enum Word;
using Layout = SensitivityLayout;

}  // namespace

// Draws the summary of a record's sensitivity and runs the key loop from which it is opened.
// show_sensitivity computes everything first, fills the screen from top to bottom and waits for
// one key. explore_what_if owns the record being edited and two traces, the current one and the
// one before the last step, which the explanation screen receives through the view. Each key it
// handles changes that state and then redraws the whole screen.
void show_sensitivity(Console& console, const AnswerSpace& space, const AnswerChoice& record) {
  const Sensitivity s = sensitivity(space, record);
  Screen& screen = console.screen;
  screen.clear();
  draw_frame(screen, Sgr::cyan, Layout::kFrame);
  show_text_at(screen, Sgr::cyan, Layout::kTitle, sjis_text(sens_title));
  std::string shown(sjis_text(sens_record_lead));
  for (std::size_t q = 0; q < record.size(); ++q) {
    if (q > 0) shown += sjis_text(explain_record_separator);
    shown += typed_pair(space.question(q), space.answers(q)[record[q]]);
  }
  show_text_at(screen, Sgr::white, {Layout::kRecordRow, Layout::kTextColumn}, shown);
  for (std::size_t c = 0; c < space.conclusion_count(); ++c) {
    std::string result(c == 0 ? sjis_text(sens_result_lead) : "      ");
    // The frame is dereferenced only when the conclusion has a value; otherwise the row says that
    // no frame gives one.
    if (const std::optional<Value> value = space.value(s.outcome, c)) {
      result += typed_pair(space.conclusion(c), *value) +
                std::string(sjis_text(explain_record_separator)) + frame_name(*s.outcome.frames[c]);
    } else {
      result += std::string(space.conclusion(c)) + std::string(sjis_text(trace_no_frame));
    }
    show_text_at(screen, Sgr::yellow,
                 {Layout::kResultRow + static_cast<int>(c), Layout::kTextColumn}, result);
  }
  std::string unchanged(sjis_text(sens_unchanged_lead));
  for (std::size_t i = 0; i < s.unchanged.size(); ++i) {
    if (i > 0) unchanged += sjis_text(list_separator);
    unchanged += space.question(s.unchanged[i]);
  }
  if (s.unchanged.empty()) unchanged += sjis_text(sens_unchanged_none);
  show_text_at(screen, Sgr::green, {Layout::kUnchangedRow, Layout::kTextColumn}, unchanged);
  show_text_at(screen, Sgr::white, {Layout::kReachRow, Layout::kTextColumn},
               sjis_text(sens_reach_heading));
  int row = Layout::kReachRow + 1;
  // The pairs start at row 10 and the closing line is row 22, so six of them fit, the last on rows
  // 20 and 21; at row 22 the test 23 >= 22 ends the loop.
  for (const Reach& reach : s.reaches) {
    // Two rows each, as many as fit above the last line (a knowledge file may have more).
    if (row + 1 >= Layout::kReturn.row) break;
    show_text_at(screen, Sgr::yellow, {row++, Layout::kTextColumn + 2},
                 typed_pair(space.conclusion(reach.conclusion),
                            space.values(reach.conclusion)[reach.value]));
    std::string how;
    // Absent changes mean that no record gives the value, which differs from an empty list.
    if (!reach.changes) {
      how = sjis_text(sens_unreachable);
    } else {
      how = std::to_string(reach.changes->size()) + " " + std::string(sjis_text(sens_changes_unit));
      for (std::size_t i = 0; i < reach.changes->size(); ++i) {
        const AnswerChange& change = (*reach.changes)[i];
        if (i > 0) how += sjis_text(trace_separator);
        how += typed_pair(space.question(change.question),
                          space.answers(change.question)[change.answer]);
      }
      how += " " + std::string(sjis_text(trace_arrow)) + " " + frame_name(reach.frame);
    }
    show_text_at(screen, Sgr::white, {row++, Layout::kTextColumn + 6}, how);
  }
  show_text_at(screen, Sgr::white, Layout::kReturn, sjis_text(sens_return));
  console.reader.read_single_key();
}

void explore_what_if(Console& console, const AnswerSpace& space, AnswerChoice record) {
  WhatIfView view;
  InferenceTrace trace;
  InferenceTrace before;
  // The trace is emptied before the inference fills it again, so no marks of the previous record
  // remain. The lambda works on the record and view by reference, and so sees whatever the key
  // handler has just changed.
  const auto draw = [&](bool first) {
    trace = {};
    space.outcome(record, &trace);
    view.first = first;
    show_explanation(console, space.knowledge(), space.derived_record(record), trace, &view);
  };
  draw(true);
  return_to_menu_prompt(console, [&](int key) {
    // The upper bound follows the number of questions: with four, keys 1 to 4 pass and 5 does not.
    if (key >= '1' && key < '1' + static_cast<int>(space.question_count())) {
      view.selected = static_cast<std::size_t>(key - '1');
      // Choosing another question leaves the record as it was, so there is no earlier trace to
      // compare with.
      view.before = nullptr;
    } else if (key == '+' || key == '-') {
      const std::size_t count = space.answers(view.selected).size();
      std::size_t& answer = record[view.selected];
      // Both directions wrap round. Adding count - 1 steps back without going below zero in an
      // unsigned type: with three answers, position 0 becomes (0 + 2) % 3 = 2.
      answer = key == '+' ? (answer + 1) % count : (answer + count - 1) % count;
      // This copy must be taken before draw, which overwrites trace; the view points at the copy,
      // so both have to outlive the prompt.
      before = trace;
      view.before = &before;
    } else if (key == 's') {
      show_sensitivity(console, space, record);
      view.before = nullptr;
    } else {
      // False hands the key back to the prompt as not handled here, with no redraw.
      return false;
    }
    draw(false);
    return true;
  });
}

}  // namespace bpconsult
