// SPDX-License-Identifier: MIT
// The return prompt that follows every activity, and that the what-if screen answers keys at.
#pragma once

#include <functional>

#include "app/console_access.h"

namespace bpconsult {

// Rings and shows the prompt on row 25 until the key w is pressed. A key that on_key takes
// (it returns true) is not rung at; the prompt is shown again after it.
void return_to_menu_prompt(Console& console, const std::function<bool(int)>& on_key = {});

}  // namespace bpconsult
