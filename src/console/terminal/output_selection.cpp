// SPDX-License-Identifier: MIT
#include "console/terminal/output_selection.h"

#include <unistd.h>

#include <string>

#include "console/locale/user_locale.h"
#include "console/terminal/redirected_output.h"
#include "console/terminal/terminal_output.h"

namespace bpconsult {

OutputKind choose_output_kind(bool is_terminal, std::string_view charset) {
  if (!is_terminal) return OutputKind::kRaw;
  return is_shift_jis_charset(charset) ? OutputKind::kPacedRaw : OutputKind::kConverted;
}

std::unique_ptr<OutputDevice> make_output_device(int fd) {
  const bool terminal = ::isatty(fd) == 1;
  TerminalCharset charset = TerminalCharset::kUtf8;
  switch (choose_output_kind(terminal, terminal ? locale_charset() : std::string())) {
    case OutputKind::kRaw:
      return std::make_unique<RedirectedOutput>(fd);
    case OutputKind::kPacedRaw:
      charset = TerminalCharset::kShiftJis;
      break;
    case OutputKind::kConverted:
      break;
  }
  // On a terminal the cells are kept, so that the screen can be drawn again after a stop and
  // the end of the program can leave the cursor below it.
  return std::make_unique<TerminalOutput>(fd, kPauseStepOnTerminal, charset);
}

}  // namespace bpconsult
