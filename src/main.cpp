// The program entry: answers --help, --version or a usage error before anything touches the
// terminal; otherwise sets up the console services for the standard streams as they are
// (terminal or redirected) and runs the program from its title screen.
#include <unistd.h>

#include <memory>

#include "app/command_line.h"
#include "app/console_access.h"
#include "app/menu.h"
#include "console/reader/answer_reader.h"
#include "console/screen/output_device.h"
#include "console/screen/screen.h"
#include "console/terminal/key_decoder.h"
#include "console/terminal/output_selection.h"
#include "console/terminal/program_exit.h"
#include "console/terminal/signals.h"
#include "console/terminal/stream_input.h"
#include "console/terminal/terminal_input.h"
#include "console/terminal/terminal_mode.h"
#include "console/terminal/window_size.h"

int main(int argc, char** argv) {
  using namespace bpconsult;
  const CommandLine command = parse_command_line(argc, argv);
  if (command.action != CommandLineAction::kRun) {
    const CommandLineAnswer answer =
        answer_command_line(command, is_shift_jis_charset(locale_charset()));
    const int fd = answer.to_standard_error ? STDERR_FILENO : STDOUT_FILENO;
    // A failed write is reported as a failed screen write is.
    if (const int error = write_all(fd, answer.text); error != 0) fail_with_os_error(error);
    return answer.exit_code;
  }

  const bool keyboard = ::isatty(STDIN_FILENO) == 1;
  install_signal_handlers(keyboard ? STDOUT_FILENO : -1);

  std::unique_ptr<OutputDevice> output = make_output_device(STDOUT_FILENO);

  // Keys from a terminal are read raw and echoed by the program; a terminal that does not
  // send Shift-JIS has its characters converted. A redirected input is read as it is.
  std::unique_ptr<KeyDecoder> decoder;
  std::unique_ptr<InputDevice> input;
  if (enter_raw_mode(STDIN_FILENO)) {
    if (is_shift_jis_charset(locale_charset())) {
      decoder = std::make_unique<ShiftJisKeys>();
    } else {
      decoder = std::make_unique<Utf8Keys>();
    }
    input = std::make_unique<TerminalInput>(STDIN_FILENO, *output, decoder.get());
  } else {
    input = std::make_unique<StreamInput>(STDIN_FILENO);
  }

  Screen screen(*output);
  // A window too small for the 80x25 screens is told so before the title is drawn.
  if (decoder) await_full_window(STDIN_FILENO, STDOUT_FILENO, screen, *decoder);

  AnswerReader reader(*input, screen);
  Console console{screen, reader};
  start_up(console);
}
