// SPDX-License-Identifier: MIT
#include "console/terminal/restore_actions.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdlib>

namespace bpconsult {
namespace {

constexpr std::size_t kMaxActions = 8;
std::array<std::atomic<RestoreAction>, kMaxActions> actions{};
std::atomic<std::size_t> action_count{0};

}  // namespace

void push_restore_action(RestoreAction action) noexcept {
  std::size_t slot = action_count.load();
  if (slot >= kMaxActions) std::abort();  // a programming error: the table is fixed
  actions[slot].store(action);
  action_count.store(slot + 1);
}

void run_restore_actions() noexcept {
  // Take each action out of its slot before running it, so that a signal arriving while
  // the actions run does not run one twice.
  for (std::size_t slot = action_count.load(); slot-- > 0;) {
    RestoreAction action = actions[slot].exchange(nullptr);
    if (action != nullptr) action();
  }
}

}  // namespace bpconsult
