// SPDX-License-Identifier: MIT
#include "console/terminal/terminal_view.h"

#include <iconv.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

#include "console/terminal/program_streams.h"
#include "console/terminal/terminal_output.h"

namespace bpconsult::testing {

// Runs a Shift-JIS stream through the real output device into a temporary file, and goes the other
// way by feeding terminal bytes, converted back when they are UTF-8, to a console model.
std::string terminal_bytes(const std::string& sjis, bool shift_jis) {
  std::FILE* file = std::tmpfile();
  if (file == nullptr) return {};
  {
    TerminalOutput output(::fileno(file), std::chrono::microseconds::zero(),
                          shift_jis ? TerminalCharset::kShiftJis : TerminalCharset::kUtf8);
    output.write(sjis);
    output.flush();
  }
  // Must come before the close, which deletes the temporary file.
  std::string bytes = file_content(::fileno(file));
  std::fclose(file);
  return bytes;
}

ConsoleModel console_of_terminal(const std::string& shown, bool shift_jis) {
  ConsoleModel model;
  if (shift_jis) {
    model.feed(shown);
    return model;
  }
  iconv_t descriptor = ::iconv_open("CP932", "UTF-8");
  if (descriptor == reinterpret_cast<iconv_t>(-1)) return model;
  // The input's size is enough, as no character is longer in CP932 than in UTF-8.
  std::string stream(shown.size(), '\0');
  char* in = const_cast<char*>(shown.data());
  std::size_t in_left = shown.size();
  char* out = stream.data();
  std::size_t out_left = stream.size();
  while (in_left > 0 &&
         ::iconv(descriptor, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1)) {
    if (errno != EILSEQ || out_left == 0) break;  // EINVAL: a character not whole yet
    *out++ = '?';
    --out_left;
    ++in;
    --in_left;
  }
  ::iconv_close(descriptor);
  // Cuts the unused tail: あ takes three bytes in and two out, leaving one NUL to drop.
  stream.resize(stream.size() - out_left);
  model.feed(stream);
  return model;
}

}  // namespace bpconsult::testing
