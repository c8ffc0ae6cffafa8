// SPDX-License-Identifier: MIT
// The screen of the frame search (--explain): after the result screen, every frame of each
// conclusion in table order, with the first condition that failed in each frame tried before
// the one that held, and the frame that held with its value; the record it tested over the
// frame's bottom edge, and what a cell, a mark and the value column mean.
#pragma once

#include "app/console_access.h"
#include "app/inference.h"
#include "app/knowledge.h"
#include "app/screen_routines.h"

namespace bpconsult {

// Where the explanation screen puts its parts. The tests read the screen by these places.
struct ExplanationLayout {
  static constexpr FrameLayout kFrame{{1, 1}, {.height = 23, .width = 40}};
  static constexpr ScreenPos kTitle{1, 15};
  static constexpr int kFirstRow = 2;  // the first conclusion's heading
  static constexpr int kHeldMarkColumn = 3;
  static constexpr int kNumberColumn = 5;  // two columns, right-aligned
  // Condition k (from 0) has its failed mark at condition_column(k) and its allowed values
  // two columns further on.
  static constexpr int kFirstConditionColumn = 8;
  static constexpr int kConditionStep = 15;
  static constexpr int kValueColumn = 54;
  static constexpr int kTextColumn = 5;  // the line between the conclusions, the legend
  static constexpr int kLegendRow = 22;
  static constexpr ScreenPos kResultPrompt{22, 15};
  static constexpr ScreenPos kRecord{23, 5};  // over the frame's bottom edge
  static constexpr int kCellsLegendRow = 24;
  static constexpr ScreenPos kWhatIfKeys{25, 47};  // beside the return prompt (--tutor)

  static constexpr int condition_column(int k) {
    return kFirstConditionColumn + k * kConditionStep;
  }
};

// Under the result screen: a prompt, then a wait for Return.
void await_explanation(Console& console);

// What the what-if screen (--tutor) adds: the question whose answer the keys change (from
// 0, in the order asked), and the search before the last change, against which the frames
// whose marks changed stand out.
struct WhatIfView {
  std::size_t selected = 0;
  const InferenceTrace* before = nullptr;
  // The first drawing rings and types its legend, as without what-if; a redraw does neither.
  bool first = true;
};

// The explanation screen of a consultation whose conclusions were derived with the trace.
// Writes no prompt of its own: the return prompt follows on row 25.
void show_explanation(Console& console, const ConsultationAnswers& answers,
                      const InferenceTrace& trace, const WhatIfView* what_if = nullptr);

}  // namespace bpconsult
