// SPDX-License-Identifier: MIT
#include "console/terminal/plain_attributes.h"

#include "console/control_codes.h"
#include "console/screen/output_device.h"
#include "console/terminal/restore_actions.h"
#include "console/terminal/stop_actions.h"

namespace bpconsult {
namespace {

// Kept at file scope because reset_attributes is registered as a plain function without arguments.
int terminal_fd = -1;

void reset_attributes() noexcept {
  write_best_effort(terminal_fd, kPlainAttributes);
}

}  // namespace

void hand_back_plain_attributes(int fd) {
  // Set before the registrations, so that an action run right after them already finds the
  // descriptor.
  terminal_fd = fd;
  push_restore_action(reset_attributes);
  push_stop_action({reset_attributes, nullptr});
}

}  // namespace bpconsult
