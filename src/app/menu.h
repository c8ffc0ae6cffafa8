// SPDX-License-Identifier: MIT
// Start-up, the title screen, the return prompt and the main menu.
#pragma once

#include <optional>

#include "app/console_access.h"
#include "app/return_prompt.h"
#include "app/run_options.h"

namespace bpconsult {

// What the main menu can start.
enum class Activity {
  kConsultation,
  kUsageGuide,
  kOverviewReading,
  kSideEffectReading,
  kImpressionsReading,
  kExitScreen,
};

enum class CascadeSide { kLeft, kRight };

// Clears the screen, draws the title and the two cascades, then runs the program as one loop:
// return prompt, menu, activity, return prompt, ... until the exit screen, and returns the
// program's exit code. A break, the end of input and an error of the console end the run
// elsewhere (console/program_end.h, signals.h). The options are handed to every activity.
[[nodiscard]] int start_up(Console& console, const RunOptions& options = {});

void title_screen(Console& console);
void banner_cascade(Console& console, CascadeSide side);
// Draws the menu and reads keys until one names an activity; a wrong key rings and the whole
// menu is drawn again.
[[nodiscard]] Activity main_menu(Console& console);
// How an activity ended: with the program's exit code (the exit screen); having read the
// return prompt's key itself (the what-if screen), so that the menu follows at once; or
// with the return prompt to follow.
struct ActivityEnd {
  std::optional<int> exit_code;
  bool prompt_answered = false;
};

// Runs one activity to its end.
[[nodiscard]] ActivityEnd run_activity(Console& console, Activity activity,
                                       const RunOptions& options = {});

}  // namespace bpconsult
