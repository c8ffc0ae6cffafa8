// SPDX-License-Identifier: MIT
// The program entry: answers --help, --version, --knowledge or a usage error before anything
// touches the terminal, after reading the knowledge file when one is named (whose errors end
// the run there); otherwise sets up the console services for the standard streams as
// they are (terminal or redirected) and runs the program from its title screen, with the
// options of the command line. The exit screen and the answers return their exit code; the
// end of input and an input or output error throw ProgramEnd. Either way run_program restores
// the terminal, writes an error's message and gives the exit code; a signal ends the run in
// its handler (signals.h).
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "app/console_access.h"
#include "app/knowledge_file.h"
#include "app/menu.h"
#include "console/locale/cp932_conversion.h"
#include "console/locale/user_locale.h"
#include "console/program_end.h"
#include "console/reader/answer_reader.h"
#include "console/screen/output_device.h"
#include "console/screen/screen.h"
#include "console/terminal/key_decoder.h"
#include "console/terminal/program_exit.h"
#include "console/terminal/signals.h"
#include "console/terminal/stream_input.h"
#include "console/terminal/terminal_input.h"
#include "console/terminal/terminal_session.h"

namespace {

int run(const bpconsult::RunOptions& options, const bpconsult::UserLocale& locale) {
  using namespace bpconsult;
  TerminalSession session(STDIN_FILENO, STDOUT_FILENO, locale.shift_jis);
  OutputDevice& output = session.output();

  // Keys from a terminal are read raw and echoed by the program; a terminal that does not
  // send Shift-JIS has its characters converted. A redirected input is read as it is.
  std::unique_ptr<KeyDecoder> decoder;
  std::unique_ptr<InputDevice> input;
  if (session.keys_raw()) {
    if (locale.shift_jis) {
      decoder = std::make_unique<ShiftJisKeys>();
    } else {
      decoder = std::make_unique<Utf8Keys>();
    }
    input = std::make_unique<TerminalInput>(STDIN_FILENO, output, decoder.get());
  } else {
    input = std::make_unique<StreamInput>(STDIN_FILENO, &output);
  }

  Screen screen(output);
  // A window too small for the 80x25 screens is told so before the title is drawn.
  if (decoder) session.await_full_window(screen, *decoder);

  AnswerReader reader(*input, screen);
  Console console{screen, reader};
  const int exit_code = start_up(console, options);
  // The last screen goes out before the run ends (on a terminal with the cursor below it), and
  // a terminal that refuses it ends the run with that error instead. (At the end of the input
  // the reader does the same.)
  output.finish();
  return exit_code;
}

// Answers --help, --version, --knowledge or a usage error: its text to its stream; returns the
// exit code.
int answer_command(const bpconsult::CommandLine& command, const bpconsult::UserLocale& locale) {
  using namespace bpconsult;
  const CommandLineAnswer answer = answer_command_line(command, locale);
  const int fd = answer.to_standard_error ? STDERR_FILENO : STDOUT_FILENO;
  // A failed write is reported as a failed screen write is; a reader that went away is no
  // failure to report, and the answer ends quietly as a filter ends then.
  if (const int error = write_all(fd, answer.text); error != 0) {
    if (error == EPIPE) return kExitCodeOnBrokenPipe;
    fail_with_os_error(error);
  }
  return answer.exit_code;
}

// Answers the command line or runs the program, and gives the exit code.
int start(int argc, char** argv) {
  using namespace bpconsult;
  CommandLine command = parse_command_line(argc, argv);
  // In a locale that is not Shift-JIS every text the user reads or types is converted;
  // without the conversion none would come out right, so the program says so and ends
  // before it touches the terminal. The version is plain ASCII and needs no conversion, so
  // answering it does not load the converter.
  const UserLocale locale = user_locale();
  if (command.action != CommandLineAction::kVersion && !locale.shift_jis &&
      !cp932_conversion_available()) {
    write_best_effort(STDERR_FILENO, kNoCp932ConversionMessage);
    return kExitCodeOnError;
  }
  // A knowledge file is read, and its errors and warnings written, before anything else.
  std::optional<Knowledge> file_knowledge;
  if (!command.knowledge_file.empty() && command.action != CommandLineAction::kHelp &&
      command.action != CommandLineAction::kVersion &&
      command.action != CommandLineAction::kUsageError) {
    KnowledgeReading reading =
        read_knowledge_file(std::string(command.knowledge_file), {.language = locale.language});
    if (!reading.messages.empty()) {
      write_best_effort(STDERR_FILENO, text_for_locale(reading.messages, locale.shift_jis));
    }
    if (!reading.knowledge) return kExitCodeOnKnowledgeError;
    file_knowledge = std::move(reading.knowledge);
    command.run.knowledge = &*file_knowledge;
  }
  if (command.action != CommandLineAction::kRun) {
    return run_program([&] { return answer_command(command, locale); }, locale.shift_jis);
  }
  // The break mark belongs on the terminal, even when standard output is redirected.
  const int screen_fd = ::isatty(STDOUT_FILENO) == 1 ? STDOUT_FILENO : STDIN_FILENO;
  install_signal_handlers(::isatty(STDIN_FILENO) == 1 ? screen_fd : -1);
  return run_program([&] { return run(command.run, locale); }, locale.shift_jis);
}

}  // namespace

// exit() rather than a return from main: in the page, main has been suspended and resumed at
// its waits, and a return from the resumed main would not end the program there. main holds
// nothing that needs destroying, so exit() is called directly, not through a cleanup that
// would reach into the program after it has ended.
int main(int argc, char** argv) {
  std::exit(start(argc, argv));
}
