// SPDX-License-Identifier: MIT
// The reference readings and the exit screen.
#pragma once

#include "app/console_access.h"
#include "app/screen_routines.h"

namespace bpconsult {

// Each reading shows its screens and returns; the caller then goes to the return prompt.
void usage_guide(Console& console);
void overview_reading(Console& console);
void side_effect_reading(Console& console);
void impressions_reading(Console& console);
// Shows the treatment memo, the afterword, two line ends and the exit control word, and
// returns the exit code the program ends with: 0.
[[nodiscard]] int exit_screen(Console& console);
// Waits at a page end until Return is pressed. Any other key rings the bell and is wiped
// from the screen: its echo lands at echo_at, the column right after the page's prompt.
void wait_for_return(Console& console, ScreenPos echo_at);

}  // namespace bpconsult
