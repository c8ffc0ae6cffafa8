// Start-up, the title screen, the return prompt and the main menu.
#pragma once

#include "app/console_access.h"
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
// return prompt, menu, activity, return prompt, ... It ends only through the exit screen (or
// a break, the end of input, or an error of the console), never by returning. The options
// are handed to every activity.
[[noreturn]] void start_up(Console& console, const RunOptions& options = {});

void title_screen(Console& console);
void banner_cascade(Console& console, CascadeSide side);
// Rings and shows the prompt on row 25 until the key w is pressed.
void return_to_menu_prompt(Console& console);
// Draws the menu and reads keys until one names an activity; a wrong key rings and the whole
// menu is drawn again.
[[nodiscard]] Activity main_menu(Console& console);
// Runs one activity to its end. The exit screen does not return.
void run_activity(Console& console, Activity activity, const RunOptions& options = {});

}  // namespace bpconsult
