// SPDX-License-Identifier: MIT
#include "console/terminal/stop_actions.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdlib>

namespace bpconsult {
namespace {

constexpr std::size_t kMaxActions = 8;
// Each pair is written before the count that makes it visible, so a handler never reads a
// slot half set.
std::array<StopAction, kMaxActions> actions{};
std::atomic<std::size_t> action_count{0};

}  // namespace

void push_stop_action(StopAction action) noexcept {
  const std::size_t slot = action_count.load();
  if (slot >= kMaxActions) std::abort();  // a programming error: the table is fixed
  actions[slot] = action;
  action_count.store(slot + 1);
}

void run_stop_actions() noexcept {
  for (std::size_t slot = action_count.load(); slot-- > 0;) {
    if (actions[slot].stop != nullptr) actions[slot].stop();
  }
}

void run_resume_actions() noexcept {
  for (std::size_t slot = action_count.load(); slot-- > 0;) {
    if (actions[slot].resume != nullptr) actions[slot].resume();
  }
}

}  // namespace bpconsult
