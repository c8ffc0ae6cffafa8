// SPDX-License-Identifier: MIT
// Which output device standard output gets: the raw Shift-JIS stream, or the stream converted
// for a terminal that shows another character set.
#pragma once

#include <memory>

#include "console/screen/output_device.h"

namespace bpconsult {

enum class OutputKind {
  kRaw,        // not a terminal: RedirectedOutput, the Shift-JIS stream byte for byte
  kPacedRaw,   // a Shift-JIS terminal: TerminalOutput, the stream byte for byte, paced
  kConverted,  // any other terminal: TerminalOutput, the stream converted, paced
};

// The kind for a terminal or not, and whether the locale's charset is Shift-JIS.
OutputKind choose_output_kind(bool is_terminal, bool shift_jis_locale);

// The device for fd: whether it is a terminal, and for a terminal whether the locale (read
// once, at the start, by main) is a Shift-JIS one, decide the kind.
std::unique_ptr<OutputDevice> make_output_device(int fd, bool shift_jis_locale);

}  // namespace bpconsult
