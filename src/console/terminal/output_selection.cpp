#include "console/terminal/output_selection.h"

#include <langinfo.h>
#include <unistd.h>

#include <array>
#include <clocale>

#include "console/terminal/plain_attributes.h"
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

std::unique_ptr<OutputDevice> make_output_device(int fd) {
  const bool terminal = ::isatty(fd) == 1;
  if (terminal) hand_back_plain_attributes(fd);
  switch (choose_output_kind(terminal, terminal ? locale_charset() : std::string())) {
    case OutputKind::kRaw:
      return std::make_unique<FdOutput>(fd, std::chrono::microseconds::zero());
    case OutputKind::kPacedRaw:
      return std::make_unique<FdOutput>(fd, kPauseStepOnTerminal);
    case OutputKind::kConverted:
      break;
  }
  auto device = std::make_unique<TerminalOutput>(fd, kPauseStepOnTerminal);
  device->hand_on_at_exit();
  device->keep_for_stops();
  return device;
}

}  // namespace bpconsult
