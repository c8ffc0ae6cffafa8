// SPDX-License-Identifier: MIT
// The undo of every change the program makes to the terminal. Each change registers the
// action that undoes it when it is made; however the program ends (its top, a break, a
// fatal signal), those actions run in reverse order. Depends on nothing, so that every
// device may register its undo.
#pragma once

namespace bpconsult {

// An undo action. It may run inside a signal handler, so it must be async-signal-safe.
using RestoreAction = void (*)() noexcept;

// Registers an action; at most a handful are ever needed.
void push_restore_action(RestoreAction action) noexcept;

// Runs the registered actions in reverse order, each at most once. Async-signal-safe.
void run_restore_actions() noexcept;

}  // namespace bpconsult
