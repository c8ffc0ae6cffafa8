// SPDX-License-Identifier: MIT
#include "console/terminal/output_selection.h"

#include <unistd.h>

#include "console/terminal/redirected_output.h"
#include "console/terminal/terminal_output.h"

namespace bpconsult {

OutputKind choose_output_kind(bool is_terminal, bool shift_jis_locale) {
  if (!is_terminal) return OutputKind::kRaw;
  return shift_jis_locale ? OutputKind::kPacedRaw : OutputKind::kConverted;
}

std::unique_ptr<OutputDevice> make_output_device(int fd, bool shift_jis_locale) {
  TerminalCharset charset = TerminalCharset::kUtf8;
  switch (choose_output_kind(::isatty(fd) == 1, shift_jis_locale)) {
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
