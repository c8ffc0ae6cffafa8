// SPDX-License-Identifier: MIT
// The terminal handed back in plain display attributes. The screens set colours, underline
// and blink; however the program ends, and while it is stopped, the terminal is left in the
// plain ones.
#pragma once

namespace bpconsult {

// Registers the reset of the attributes on the terminal fd as a restore action
// (push_restore_action) and as the stop half of a stop action (push_stop_action).
void hand_back_plain_attributes(int fd);

}  // namespace bpconsult
