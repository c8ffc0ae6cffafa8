// SPDX-License-Identifier: MIT
// The command line: parsing, the texts and their character set, and the program as a process
// given --help, --version or a wrong argument, redirected and on a pseudo-terminal.
#include "app/command_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "bpconsult_version.h"
#include "console/locale/cp932_conversion.h"
#include "support/console_model.h"
#include "support/process.h"
#include "support/pseudo_terminal.h"
#include "support/shift_jis_locale.h"
#include "support/tour.h"

namespace bpconsult {
namespace {

using testing::sjis;
using testing::utf8;

// What the user meets on each command line: the action and the argument it blames.
TEST(CommandLine, Parse) {
  struct Case {
    std::vector<const char*> arguments;  // after the program's name
    CommandLineAction action;
    std::string_view bad_argument;
    std::string_view excluded_by = {};
    bool explain = false;
    std::string_view knowledge_file = {};
    bool tutor = false;
    std::string_view trace = {};
  };
  const Case cases[] = {
      {{}, CommandLineAction::kRun, ""},
      {{"--explain"}, CommandLineAction::kRun, "", "", true},
      {{"--explain", "--explain"}, CommandLineAction::kRun, "", "", true},
      {{"--help"}, CommandLineAction::kHelp, ""},
      {{"--version"}, CommandLineAction::kVersion, ""},
      {{"-h"}, CommandLineAction::kHelp, ""},
      {{"-V"}, CommandLineAction::kVersion, ""},
      {{"-V", "--help"}, CommandLineAction::kVersion, ""},
      {{"--knowledge", "-h"}, CommandLineAction::kKnowledge, ""},
      {{"--knowledge"}, CommandLineAction::kKnowledge, ""},
      {{"--help", "--version"}, CommandLineAction::kHelp, ""},
      {{"--version", "--help"}, CommandLineAction::kVersion, ""},
      {{"--knowledge", "--help"}, CommandLineAction::kKnowledge, ""},
      {{"--explain", "--help"}, CommandLineAction::kHelp, "", "", true},
      // --explain is for the screens, which --knowledge does not show: the two together are
      // an error, whatever else is given, named in the order typed.
      {{"--explain", "--knowledge"}, CommandLineAction::kUsageError, "--explain", "--knowledge"},
      {{"--help", "--knowledge", "--explain"},
       CommandLineAction::kUsageError,
       "--knowledge",
       "--explain"},
      // Nothing is guessed: other short forms and spellings, bundled letters and extra words
      // are errors, and an error anywhere wins over --help.
      {{"-v"}, CommandLineAction::kUsageError, "-v"},
      {{"-H"}, CommandLineAction::kUsageError, "-H"},
      {{"-hV"}, CommandLineAction::kUsageError, "-hV"},
      {{"-e"}, CommandLineAction::kUsageError, "-e"},
      {{"--HELP"}, CommandLineAction::kUsageError, "--HELP"},
      {{"--help=x"}, CommandLineAction::kUsageError, "--help=x"},
      {{"--explain=yes"}, CommandLineAction::kUsageError, "--explain=yes"},
      {{""}, CommandLineAction::kUsageError, ""},
      {{"--help", "a", "b"}, CommandLineAction::kUsageError, "a"},
      {{"--explain", "--knowledge", "x"}, CommandLineAction::kUsageError, "x"},
      // The knowledge as terms, and a file's knowledge; the file's name is the next argument
      // or follows "=", and is needed.
      {{"--knowledge=terms"}, CommandLineAction::kKnowledgeTerms, ""},
      {{"--knowledge=terms", "--explain"},
       CommandLineAction::kUsageError,
       "--knowledge=terms",
       "--explain"},
      {{"--knowledge=x"}, CommandLineAction::kUsageError, "--knowledge=x"},
      {{"--knowledge-file", "k.txt", "--explain"}, CommandLineAction::kRun, "", "", true, "k.txt"},
      {{"--knowledge-file=--help", "--knowledge"},
       CommandLineAction::kKnowledge,
       "",
       "",
       false,
       "--help"},
      {{"--knowledge-file"}, CommandLineAction::kUsageError, "--knowledge-file"},
      {{"--knowledge-file="}, CommandLineAction::kUsageError, "--knowledge-file="},
      // The tutor implies the explanation and, like it, excludes the knowledge listings; the
      // decision tables; the trace takes the next argument as its answers, and needs it.
      {{"--tutor"}, CommandLineAction::kRun, "", "", true, {}, true},
      {{"--explain", "--tutor"}, CommandLineAction::kRun, "", "", true, {}, true},
      {{"--tutor", "--knowledge=table"},
       CommandLineAction::kUsageError,
       "--tutor",
       "--knowledge=table"},
      {{"--knowledge=table"}, CommandLineAction::kKnowledgeTable, ""},
      {{"--trace", "up, unch"}, CommandLineAction::kTrace, "", "", false, {}, false, "up, unch"},
      {{"--trace", "--help"}, CommandLineAction::kTrace, "", "", false, {}, false, "--help"},
      {{"--trace"}, CommandLineAction::kUsageError, "--trace"},
      {{"--knowledge=tables"}, CommandLineAction::kUsageError, "--knowledge=tables"},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"bpconsult"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    SCOPED_TRACE(::testing::PrintToString(argv));
    const CommandLine command = parse_command_line(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(command.action, c.action);
    EXPECT_EQ(command.bad_argument, c.bad_argument);
    EXPECT_EQ(command.excluded_by, c.excluded_by);
    if (c.action != CommandLineAction::kUsageError) {
      EXPECT_EQ(command.run.explain, c.explain);
      EXPECT_EQ(command.knowledge_file, c.knowledge_file);
      EXPECT_EQ(command.run.tutor, c.tutor);
      EXPECT_EQ(command.trace, c.trace);
    }
  }
}

// The usage text in each language: lines that fit the 80 columns, what a patient must be
// told, and the conversion for each kind of locale (checked against glibc's iconv).
TEST(CommandLine, UsageText) {
  struct Case {
    Language language;
    const char* physician;
  };
  const Case cases[] = {{Language::kJapanese, "医師"}, {Language::kEnglish, "physician"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.physician);
    const std::string_view text = usage_text(c.language);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t end = text.find('\n', start);
      EXPECT_LE(end - start, 80u) << utf8(text.substr(start, end - start));
      EXPECT_EQ(text.substr(start, end - start).find('\r'), std::string_view::npos);
      start = end + 1;
    }
    const std::string shown = utf8(text);
    for (const char* wanted :
         {"bpconsult [--explain]", "bpconsult --knowledge", "--help", "--version", "Ctrl+C",
          "man bpconsult", c.physician, "up.", "low-medium."}) {
      EXPECT_NE(shown.find(wanted), std::string::npos) << wanted;
    }
    EXPECT_EQ(text_for_locale(text, false), shown);
    EXPECT_EQ(text_for_locale(text, true), text);
  }
  // The English text is plain ASCII, readable in any locale, the C locale included.
  for (char ch : usage_text(Language::kEnglish)) {
    EXPECT_TRUE(ch == '\n' || (ch >= ' ' && ch <= '~')) << static_cast<int>(ch);
  }
}

TEST(CommandLine, VersionText) {
  EXPECT_EQ(version_text(), std::string("bpconsult ") + BPCONSULT_VERSION + "\n");
}

// A usage error names the argument as typed, in the locale's character set, with control
// characters made harmless.
TEST(CommandLine, UsageErrorText) {
  const std::string message = "bpconsult: この引数は使えません: ";
  const std::string hint = "使い方は bpconsult --help で表示されます。\n";
  struct Case {
    std::string argument;
    bool shift_jis_locale;
    std::string expected;
  };
  const Case cases[] = {
      {"-x", false, message + "-x\n" + hint},
      {"\x1b[2J\x07\x7f", false, message + "?[2J??\n" + hint},
      {"\xC3\xA9", false, message + "\xC3\xA9\n" + hint},             // é from a UTF-8 shell
      {"\x82\xA0", true, sjis(message) + "\x82\xA0\n" + sjis(hint)},  // あ in Shift-JIS
      // The C1 controls: CSI (U+009B, or the byte 9B) would start a sequence.
      {"\xC2\x9B"
       "31mRED",
       false, message + "?31mRED\n" + hint},
      {"\x9B"
       "31m\x85",
       false, message + "?31m?\n" + hint},
      {"\xE2\x80\x9C\xF0\x9F\x98\x80", false, message + "\xE2\x80\x9C\xF0\x9F\x98\x80\n" + hint},
      {"\xC2\xA0", false, message + "\xC2\xA0\n" + hint},  // no-break space, no control
      {"\x9B"
       "31m\x80",
       true, sjis(message) + "?31m?\n" + sjis(hint)},
      {"\x9B\x41\x81\x9B", true, sjis(message) + "\x9B\x41\x81\x9B\n" + sjis(hint)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.argument) +
                 (c.shift_jis_locale ? " in Shift-JIS" : " in UTF-8"));
    EXPECT_EQ(usage_error_text(c.argument, c.shift_jis_locale), c.expected);
  }
}

// A Japanese UTF-8 locale, compiled with localedef into a directory of the test's own (for
// LOCPATH) and removed with the object; dir() is "" when it cannot be made here, and why()
// says why.
class JapaneseUtf8Locale {
 public:
  static constexpr const char* kName = "ja_JP.UTF-8";

  JapaneseUtf8Locale() {
    std::string pattern = std::filesystem::temp_directory_path() / "bpconsult-ja-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
      why_ = "no temporary directory for the locale";
      return;
    }
    made_ = pattern;
    const testing::ProcessResult run = testing::run_process(
        {"/usr/bin/env", "localedef", "-f", "UTF-8", "-i", "ja_JP", made_ + "/" + kName}, {});
    std::error_code error;
    if (std::filesystem::exists(made_ + "/" + kName + "/LC_MESSAGES", error)) {
      dir_ = made_;
    } else {
      why_ = std::string("localedef could not make ") + kName + ": " + run.err;
    }
  }
  ~JapaneseUtf8Locale() {
    std::error_code ignored;
    if (!made_.empty()) std::filesystem::remove_all(made_, ignored);
  }
  JapaneseUtf8Locale(const JapaneseUtf8Locale&) = delete;
  JapaneseUtf8Locale& operator=(const JapaneseUtf8Locale&) = delete;

  const std::string& dir() const { return dir_; }
  const std::string& why() const { return why_; }

 private:
  std::string made_;
  std::string dir_;
  std::string why_;
};

// The command line that runs the program with the locale variables of the environment
// replaced by `locale` (LANG=, LC_ALL=, ...) and the arguments.
std::vector<std::string> in_locale(const std::vector<std::string>& locale,
                                   const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {"/usr/bin/env"};
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LANG", "LANGUAGE"}) {
    argv.insert(argv.end(), {"-u", name});
  }
  argv.insert(argv.end(), locale.begin(), locale.end());
  argv.push_back(testing::program_path());
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return argv;
}

testing::ProcessResult run_in_locale(const std::vector<std::string>& locale,
                                     const std::vector<std::string>& arguments,
                                     const testing::ProcessOptions& options) {
  return testing::run_process(in_locale(locale, arguments), options);
}

// The same with standard output a pipe whose reader has gone (a FIFO opened for writing
// once its only reader is closed again) and SIGPIPE ignored, so that the write fails with
// EPIPE.
testing::ProcessResult run_with_reader_gone(const std::vector<std::string>& locale,
                                            const std::vector<std::string>& arguments) {
  const std::string dir = testing::make_temporary_directory("bpconsult-pipe-");
  EXPECT_FALSE(dir.empty());
  std::vector<std::string> argv = {
      "/bin/sh", "-c",
      "mkfifo \"$0\" && exec 3<>\"$0\" 4>\"$0\" 3<&- && trap '' PIPE && exec \"$@\" >&4 4>&-",
      dir + "/fifo"};
  const std::vector<std::string> program = in_locale(locale, arguments);
  argv.insert(argv.end(), program.begin(), program.end());
  const testing::ProcessResult result = testing::run_process(argv, {});
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return result;
}

// How the process answers, with each standard stream a pipe or a file: the usage text in the
// language of the locale's messages, every text (standard error's too) in its character set.
TEST(CommandLineProcess, Redirected) {
  const JapaneseUtf8Locale japanese;
  std::string why;
  const std::string sjis_dir = testing::shift_jis_locale_path(&why);
  if (japanese.dir().empty()) BPCONSULT_TERMINAL_MISSING(japanese.why());
  if (sjis_dir.empty()) BPCONSULT_TERMINAL_MISSING(why);
  const std::string locpath = "LOCPATH=" + japanese.dir() + ":" + sjis_dir;
  const std::string sjis_locale = std::string("LC_ALL=") + testing::kShiftJisLocale;

  const std::string english = std::string(usage_text(Language::kEnglish));
  const std::string japanese_help = std::string(usage_text(Language::kJapanese));
  const std::string error =
      "bpconsult: この引数は使えません: --x\n"
      "使い方は bpconsult --help で表示されます。\n";
  const std::string english_error =
      "bpconsult: unknown argument: --x\n"
      "bpconsult --help shows the usage.\n";
  const std::string disk_full = "ERR 1008 ディスクが一杯です\r\n";
  struct Case {
    std::vector<std::string> locale;
    std::vector<std::string> arguments;
    std::string stdout_path;
    std::string out;
    std::string err;
    int exit_code;
    bool reader_gone = false;  // standard output a pipe without a reader, SIGPIPE ignored
  };
  const Case cases[] = {
      {{"LANG=C.UTF-8"}, {"--help"}, "", english, "", 0},
      {{"LC_ALL=C"}, {"--help"}, "", english, "", 0},
      {{"LANG=en_US.UTF-8"}, {"--help"}, "", english, "", 0},  // not installed
      {{"LANG=ja_JP.UTF-8"}, {"--help"}, "", utf8(japanese_help), "", 0},
      {{sjis_locale}, {"--help"}, "", japanese_help, "", 0},
      // The language is that of the messages, the character set that of the characters.
      {{"LANG=ja_JP.UTF-8", "LC_MESSAGES=C"}, {"--help"}, "", english, "", 0},
      {{"LANG=C.UTF-8", "LC_MESSAGES=ja_JP.UTF-8"}, {"--help"}, "", utf8(japanese_help), "", 0},
      {{"LANG=C.UTF-8"},
       {"--version"},
       "",
       std::string("bpconsult ") + BPCONSULT_VERSION + "\n",
       "",
       0},
      // A usage error in the language of the usage text.
      {{"LANG=C.UTF-8"}, {"--x"}, "", "", english_error, 2},
      {{"LANG=C.UTF-8"}, {"--help", "--x"}, "", "", english_error, 2},
      {{"LANG=ja_JP.UTF-8"}, {"--x"}, "", "", error, 2},
      {{"LANG=C.UTF-8"},
       {"--explain", "--knowledge"},
       "",
       "",
       "bpconsult: these two arguments cannot be used together: --explain --knowledge\n"
       "bpconsult --help shows the usage.\n",
       2},
      {{"LANG=ja_JP.UTF-8"},
       {"--knowledge", "--explain"},
       "",
       "",
       "bpconsult: この二つの引数は一緒に使えません: --knowledge --explain\n"
       "使い方は bpconsult --help で表示されます。\n",
       2},
      {{sjis_locale}, {"--x"}, "", "", sjis(error), 2},
      // A failed write is reported as a failed screen write is, on a pipe as on a terminal in
      // the locale's character set, with exit code 1.
      {{"LANG=C.UTF-8"}, {"--help"}, "/dev/full", "", disk_full, 1},
      {{"LANG=ja_JP.UTF-8"}, {"--help"}, "/dev/full", "", disk_full, 1},
      {{sjis_locale}, {"--help"}, "/dev/full", "", sjis(disk_full), 1},
      // A control character of the argument is shown harmless, a C1 control too.
      {{"LANG=C.UTF-8"},
       {"--\xC2\x9B"
        "31mRED"},
       "",
       "",
       "bpconsult: unknown argument: --?31mRED\nbpconsult --help shows the usage.\n",
       2},
      // A reader that went away ends the answer quietly, as a filter ends then.
      {{"LANG=C.UTF-8"}, {"--knowledge"}, "", "", "", 141, true},
      {{"LANG=ja_JP.UTF-8"}, {"--help"}, "", "", "", 141, true},
      {{sjis_locale}, {"--version"}, "", "", "", 141, true},
  };
  for (const Case& c : cases) {
    std::vector<std::string> locale = {locpath};
    locale.insert(locale.end(), c.locale.begin(), c.locale.end());
    SCOPED_TRACE(::testing::PrintToString(c.locale) + " " + ::testing::PrintToString(c.arguments) +
                 " > " + c.stdout_path);
    testing::ProcessOptions options;
    options.input = "w";  // a key that would open the menu, were the program to run
    options.stdout_path = c.stdout_path;
    const testing::ProcessResult result = c.reader_gone
                                              ? run_with_reader_gone(locale, c.arguments)
                                              : run_in_locale(locale, c.arguments, options);
    ASSERT_TRUE(result.exited) << "signal " << result.signal;
    EXPECT_EQ(result.exit_code, c.exit_code);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
  }
}

// Where glibc cannot open CP932 (GCONV_PATH names a module for it that is not there), a locale
// that is not Shift-JIS gets neither a run nor a text but a message that needs no conversion,
// with exit code 1; a Shift-JIS locale needs no conversion and is answered as ever, and so is
// --version, which is plain ASCII in any locale.
TEST(CommandLineProcess, WithoutTheCp932Conversion) {
  std::string why;
  const std::string sjis_dir = testing::shift_jis_locale_path(&why);
  if (sjis_dir.empty()) BPCONSULT_TERMINAL_MISSING(why);
  std::string gconv = std::filesystem::temp_directory_path() / "bpconsult-gconv-XXXXXX";
  ASSERT_NE(::mkdtemp(gconv.data()), nullptr);
  {
    std::ofstream modules(gconv + "/gconv-modules");
    modules << "module\tCP932//\tINTERNAL\tNO-SUCH-MODULE\t1\n"
               "module\tINTERNAL\tCP932//\tNO-SUCH-MODULE\t1\n";
  }
  const std::string message(kNoCp932ConversionMessage);
  struct Case {
    std::string locale;
    std::vector<std::string> arguments;
    std::string out;
    std::string err;
    int exit_code;
  };
  const Case cases[] = {
      {"LANG=C.UTF-8", {}, "", message, 1},
      {"LANG=C.UTF-8", {"--help"}, "", message, 1},
      {"LC_ALL=C", {"--x"}, "", message, 1},
      {"LANG=C.UTF-8", {"--version"}, version_text(), "", 0},
      {std::string("LC_ALL=") + testing::kShiftJisLocale,
       {"--help"},
       std::string(usage_text(Language::kJapanese)),
       "",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale + " " + ::testing::PrintToString(c.arguments));
    testing::ProcessOptions options;
    options.input = "w";
    const testing::ProcessResult result = run_in_locale(
        {"GCONV_PATH=" + gconv, "LOCPATH=" + sjis_dir, c.locale}, c.arguments, options);
    ASSERT_TRUE(result.exited) << "signal " << result.signal;
    EXPECT_EQ(result.exit_code, c.exit_code);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
  }
  std::error_code ignored;
  std::filesystem::remove_all(gconv, ignored);
}

struct TerminalRun {
  std::string screen;  // what reached the terminal (its output processing turns \n into \r\n)
  std::string err;     // standard error, a pipe
  int exit_code = -1;
  termios before{};
  termios after{};
};

// Runs the program with standard input and output on a pseudo-terminal that is its
// controlling terminal, in the C.UTF-8 locale, and standard error on a pipe.
void run_on_terminal(const std::vector<std::string>& arguments, TerminalRun* run) {
  testing::PseudoTerminal terminal;
  std::string why;
  if (!terminal.open(&why)) GTEST_SKIP() << why;
  winsize size{25, 80, 0, 0};
  ASSERT_EQ(ioctl(terminal.slave(), TIOCSWINSZ, &size), 0);
  ASSERT_EQ(tcgetattr(terminal.slave(), &run->before), 0);
  int err_pipe[2];
  ASSERT_EQ(pipe(err_pipe), 0);
  std::vector<std::string> argv = {testing::program_path()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);

  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setsid();
    ioctl(terminal.slave(), TIOCSCTTY, 0);
    dup2(terminal.slave(), STDIN_FILENO);
    dup2(terminal.slave(), STDOUT_FILENO);
    dup2(err_pipe[1], STDERR_FILENO);
    setenv("LC_ALL", "C.UTF-8", 1);
    execv(args[0], args.data());
    _exit(127);
  }
  close(err_pipe[1]);
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    run->screen += terminal.read_output(std::chrono::milliseconds(20));
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      FAIL() << "the program did not end; the terminal shows "
             << ::testing::PrintToString(run->screen);
    }
  }
  run->screen += terminal.read_output(std::chrono::milliseconds(50));
  char buffer[4096];
  ssize_t n = 0;
  while ((n = read(err_pipe[0], buffer, sizeof buffer)) > 0) {
    run->err.append(buffer, static_cast<std::size_t>(n));
  }
  close(err_pipe[0]);
  ASSERT_TRUE(WIFEXITED(status));
  run->exit_code = WEXITSTATUS(status);
  ASSERT_EQ(tcgetattr(terminal.slave(), &run->after), 0);
}

std::string with_crlf(std::string_view text) {
  std::string out;
  for (char ch : text) {
    if (ch == '\n') out += '\r';
    out += ch;
  }
  return out;
}

// The same on a terminal: the text in the locale's character set and nothing else (no
// screen, no escape sequence, no mode changed); a wrong argument draws nothing at all.
TEST(CommandLineProcess, OnATerminal) {
  struct Case {
    std::vector<std::string> arguments;
    std::string screen;
    std::string err;
    int exit_code;
  };
  const Case cases[] = {
      {{"--help"}, with_crlf(std::string(usage_text(Language::kEnglish))), "", 0},
      {{"--version"}, std::string("bpconsult ") + BPCONSULT_VERSION + "\r\n", "", 0},
      {{"--x"}, "", "bpconsult: unknown argument: --x\nbpconsult --help shows the usage.\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    TerminalRun run;
    ASSERT_NO_FATAL_FAILURE(run_on_terminal(c.arguments, &run));
    if (::testing::Test::IsSkipped()) return;
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(run.screen, c.screen);
    EXPECT_EQ(run.err, c.err);
    testing::expect_same_modes(run.before, run.after);
  }
}

}  // namespace
}  // namespace bpconsult
