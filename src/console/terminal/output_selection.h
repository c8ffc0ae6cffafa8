// SPDX-License-Identifier: MIT
// Which output device standard output gets: the raw Shift-JIS stream, or the stream converted
// for a terminal that shows another character set.
#pragma once

#include <memory>
#include <string_view>

#include "console/screen/output_device.h"

namespace bpconsult {

enum class OutputKind {
  kRaw,        // not a terminal: RedirectedOutput, the Shift-JIS stream byte for byte
  kPacedRaw,   // a Shift-JIS terminal: TerminalOutput, the stream byte for byte, paced
  kConverted,  // any other terminal: TerminalOutput, the stream converted, paced
};

// The kind for the charset of the locale (locale_charset, console/locale/user_locale.h).
OutputKind choose_output_kind(bool is_terminal, std::string_view charset);

// The device for fd: whether it is a terminal, and for a terminal the locale's charset,
// decide the kind.
std::unique_ptr<OutputDevice> make_output_device(int fd);

}  // namespace bpconsult
