#include "console/terminal/program_exit.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>

#include "console/screen/output_device.h"
#include "console/terminal/encoding.h"
#include "console/terminal/output_selection.h"
#include "console/words/console_words.h"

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

void end_program(int exit_code) {
  run_restore_actions();
  std::exit(exit_code);
}

std::string_view os_error_message(int errno_value) {
  switch (errno_value) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
      return text(ConsoleWord::os_error_1001);
    case ENOTDIR:
    case ENAMETOOLONG:
      return text(ConsoleWord::os_error_1002);
    case EMFILE:
    case ENFILE:
      return text(ConsoleWord::os_error_1003);
    case EACCES:
    case EPERM:
    case EROFS:
      return text(ConsoleWord::os_error_1004);
    case EBADF:
      return text(ConsoleWord::os_error_1005);
    case ENOMEM:
      return text(ConsoleWord::os_error_1006);
    case EIO:
      return text(ConsoleWord::os_error_1007);
    case 0:  // a short write
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return text(ConsoleWord::os_error_1008);
    default:
      return text(ConsoleWord::os_error_11);
  }
}

void fail_with_os_error(int errno_value) {
  run_restore_actions();
  std::string message(os_error_message(errno_value));
  message += "\r\n";
  // A terminal that shows another character set gets the message converted, as the screen is.
  if (::isatty(STDERR_FILENO) == 1 && !is_shift_jis_charset(locale_charset())) {
    std::string converted;
    Cp932ToUtf8 converter;
    converter.convert(message, converted);
    converter.finish(converted);
    message = std::move(converted);
  }
  (void)write_all(STDERR_FILENO, message);  // nowhere left to report a failure to
  std::exit(kExitCodeOnError);
}

}  // namespace bpconsult
