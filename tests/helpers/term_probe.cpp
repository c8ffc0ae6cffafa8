// SPDX-License-Identifier: MIT
// A small program for the process-level tests of the terminal layer. It sets things up as
// the real program does: signal handlers first, then raw mode when standard input is a
// terminal, and its run inside run_program, which ends it. It writes "READY" once set up, so that
// the test knows when to type or signal.
//
//   term_probe [lines|abort|segv]
//     standard input a terminal: reads lines with the line editor and writes each back
//       as "[line]" CR LF; ends with exit code 0 at the end of input. After the first line,
//       "abort" calls abort() and "segv" raises SIGSEGV. Exit code 2 when raw mode could
//       not be entered.
//     standard input not a terminal: copies standard input to standard output byte for
//       byte, ending with exit code 0 at its end.
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "console/screen/output_device.h"
#include "console/terminal/program_exit.h"
#include "console/terminal/signals.h"
#include "console/terminal/terminal_input.h"
#include "console/terminal/terminal_session.h"

namespace {

int probe(std::string_view mode) {
  using namespace bpconsult;
  bool terminal = isatty(STDIN_FILENO) == 1;
  FdOutput out(STDOUT_FILENO, std::chrono::microseconds::zero());
  if (!terminal) {
    out.write("READY");
    char byte;
    while (read(STDIN_FILENO, &byte, 1) == 1) out.write(std::string_view(&byte, 1));
    return 0;
  }
  // The keyboard's modes only: the probe writes its screen itself.
  TerminalSession session(STDIN_FILENO, -1, false);
  if (!session.keys_raw()) return 2;
  out.write("READY");
  TerminalInput input(STDIN_FILENO, out);
  for (;;) {
    std::optional<std::string> line = input.read_line();
    if (!line) return 0;
    out.write("[" + *line + "]\r\n");
    if (mode == "abort") std::abort();
    if (mode == "segv") raise(SIGSEGV);
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace bpconsult;
  std::string_view mode = argc > 1 ? argv[1] : "lines";
  install_signal_handlers(isatty(STDIN_FILENO) == 1 ? STDOUT_FILENO : -1);
  return run_program([mode] { return probe(mode); });
}
