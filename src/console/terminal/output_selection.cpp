#include "console/terminal/output_selection.h"

#include <langinfo.h>
#include <unistd.h>

#include <array>
#include <clocale>

#include "console/control_codes.h"
#include "console/terminal/restore_actions.h"
#include "console/terminal/stop_actions.h"
#include "console/terminal/terminal_output.h"

namespace bpconsult {

bool is_shift_jis_charset(std::string_view charset) {
  std::string name;
  for (char ch : charset) {
    if (ch == '-' || ch == '_') continue;
    name += (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
  }
  if (name.starts_with("SHIFTJIS") || name.starts_with("SJIS")) return true;
  constexpr std::array<std::string_view, 6> kOtherNames = {"CP932",      "WINDOWS31J",   "MSKANJI",
                                                           "CSSHIFTJIS", "CSWINDOWS31J", "IBM943"};
  for (std::string_view other : kOtherNames) {
    if (name == other) return true;
  }
  return false;
}

std::string locale_charset() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string previous = current != nullptr ? current : "C";
  std::string charset;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    const char* codeset = nl_langinfo(CODESET);
    if (codeset != nullptr) charset = codeset;
  }
  std::setlocale(LC_CTYPE, previous.c_str());
  return charset;
}

OutputKind choose_output_kind(bool is_terminal, std::string_view charset) {
  if (!is_terminal) return OutputKind::kRaw;
  return is_shift_jis_charset(charset) ? OutputKind::kPacedRaw : OutputKind::kConverted;
}

namespace {

int terminal_fd = -1;

void reset_attributes() noexcept {
  (void)write_all(terminal_fd, kPlainAttributes);
}

}  // namespace

std::unique_ptr<OutputDevice> make_output_device(int fd) {
  const bool terminal = ::isatty(fd) == 1;
  // The screens set colours, underline and blink; however the program ends, a terminal is
  // handed back in plain colours, and so is it while the program is stopped.
  if (terminal) {
    terminal_fd = fd;
    push_restore_action(reset_attributes);
    push_stop_action({reset_attributes, nullptr});
  }
  TerminalCharset charset = TerminalCharset::kUtf8;
  switch (choose_output_kind(terminal, terminal ? locale_charset() : std::string())) {
    case OutputKind::kRaw:
      return std::make_unique<FdOutput>(fd, std::chrono::microseconds::zero());
    case OutputKind::kPacedRaw:
      charset = TerminalCharset::kShiftJis;
      break;
    case OutputKind::kConverted:
      break;
  }
  // On a terminal the cells are kept, so that the screen can be drawn again after a stop and
  // the end of the program can leave the cursor below it.
  auto device = std::make_unique<TerminalOutput>(fd, kPauseStepOnTerminal, charset);
  device->hand_on_at_exit();
  device->keep_for_stops();
  return device;
}

}  // namespace bpconsult
