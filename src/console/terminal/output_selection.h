// Which output device standard output gets: the raw Shift-JIS stream, or the stream converted
// for a terminal that shows another character set.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "console/screen/output_device.h"

namespace bpconsult {

enum class OutputKind {
  kRaw,        // not a terminal: the Shift-JIS stream byte for byte, no pacing
  kPacedRaw,   // a Shift-JIS terminal: TerminalOutput, the stream byte for byte, paced
  kConverted,  // any other terminal: TerminalOutput, the stream converted, paced
};

// True for the names glibc and others give a Shift-JIS character set (SHIFT_JIS, SJIS,
// CP932, WINDOWS-31J, MS_KANJI, SHIFT_JISX0213...), in any case, with or without - and _.
bool is_shift_jis_charset(std::string_view charset);

// The character set of the user's locale (setlocale(LC_CTYPE, "") and
// nl_langinfo(CODESET)). The program's own LC_CTYPE is put back as it was.
std::string locale_charset();

OutputKind choose_output_kind(bool is_terminal, std::string_view charset);

// The device for fd: whether it is a terminal, and for a terminal the locale's charset,
// decide the kind.
std::unique_ptr<OutputDevice> make_output_device(int fd);

}  // namespace bpconsult
