// SPDX-License-Identifier: MIT
// What a stop of the program (SIGTSTP) undoes on the terminal, and what a continue (SIGCONT)
// puts back. Each change to the terminal that a user in the shell must not find while the
// program is stopped registers a pair: the stop hands the terminal back as the program found
// it, the continue makes the change again and redraws what the change needs. Depends on
// nothing, so that every device may register its pair.
#pragma once

namespace bpconsult {

// Both run inside a signal handler, so both must be async-signal-safe; either may be null.
struct StopAction {
  void (*stop)() noexcept;
  void (*resume)() noexcept;
};

// Registers a pair; at most a handful are ever needed.
void push_stop_action(StopAction action) noexcept;

// The stops, in reverse order of registration, as the restore actions run.
void run_stop_actions() noexcept;

// The resumes, in the same order as the stops: the modes of the terminal, registered last,
// come back first, so that a redraw reaches the terminal as every other write does.
void run_resume_actions() noexcept;

}  // namespace bpconsult
