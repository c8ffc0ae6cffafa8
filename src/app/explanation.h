// SPDX-License-Identifier: MIT
// The screen of the frame search (--explain): after the result screen, every frame of each
// conclusion in table order, with the first condition that failed in each frame tried before
// the one that held, and the frame that held with its value.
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

  static constexpr int condition_column(int k) {
    return kFirstConditionColumn + k * kConditionStep;
  }
};

// Under the result screen: a prompt, then a wait for Return.
void await_explanation(Console& console);

// The explanation screen of a consultation whose conclusions were derived with the trace.
// Writes no prompt of its own: the return prompt follows on row 25.
void show_explanation(Console& console, const Knowledge& knowledge, const Record& record,
                      const InferenceTrace& trace);

}  // namespace bpconsult
