// SPDX-License-Identifier: MIT
#include "console/terminal/program_exit.h"

#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "console/locale/cp932_conversion.h"
#include "console/screen/output_device.h"
#include "console/terminal/terminal_session.h"
#include "console/words/console_words.h"

namespace bpconsult {
namespace {

// Writes the error's message to standard error in the locale's character set, whatever
// standard error is (a terminal, a pipe, a file), as the command line's messages are. On a
// terminal the cursor may stand anywhere (after a prompt, inside a screen), so the message
// starts a line of its own there; a redirected standard error gets the message alone.
void report_os_error(int errno_value, bool shift_jis_locale) {
  const bool terminal = ::isatty(STDERR_FILENO) == 1;
  std::string message = terminal ? "\r\n" : "";
  message += os_error_message(errno_value);
  message += "\r\n";
  // Nowhere is left to report a failure to.
  write_best_effort(STDERR_FILENO, text_for_locale(message, shift_jis_locale));
}

}  // namespace

std::string_view os_error_message(int errno_value) {
  switch (errno_value) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
      return sjis_text(ConsoleWord::os_error_1001);
    case ENOTDIR:
    case ENAMETOOLONG:
      return sjis_text(ConsoleWord::os_error_1002);
    case EMFILE:
    case ENFILE:
      return sjis_text(ConsoleWord::os_error_1003);
    case EACCES:
    case EPERM:
    case EROFS:
      return sjis_text(ConsoleWord::os_error_1004);
    case EBADF:
      return sjis_text(ConsoleWord::os_error_1005);
    case ENOMEM:
      return sjis_text(ConsoleWord::os_error_1006);
    case EIO:
      return sjis_text(ConsoleWord::os_error_1007);
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return sjis_text(ConsoleWord::os_error_1008);
    default:
      return sjis_text(ConsoleWord::os_error_11);
  }
}

int run_program(const std::function<int()>& body, bool shift_jis_locale) {
  int exit_code = 0;
  std::optional<int> os_error;
  try {
    exit_code = body();
  } catch (const ProgramEnd& end) {
    os_error = end.os_error;
  }
  // The session normally ended with the body; one the body left behind ends here.
  if (TerminalSession* session = TerminalSession::current()) session->end();
  if (!os_error) return exit_code;
  report_os_error(*os_error, shift_jis_locale);
  return kExitCodeOnError;
}

}  // namespace bpconsult
