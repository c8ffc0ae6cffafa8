// SPDX-License-Identifier: MIT
// The command line. With no argument, or with --explain or --tutor, the program runs its
// screens; --help (-h), --version (-V), --knowledge, --knowledge=terms, --knowledge=table and
// --trace ANSWERS print a text and end without touching the terminal; --knowledge-file FILE
// puts a file's knowledge in place of the built-in one; any other argument, and --explain or
// --tutor with --knowledge, is a usage error.
#pragma once

#include <string>
#include <string_view>

#include "app/run_options.h"
#include "app/vocabulary.h"
#include "console/locale/user_locale.h"

namespace bpconsult {

enum class CommandLineAction {
  kRun,
  kHelp,
  kVersion,
  kKnowledge,
  kKnowledgeTerms,
  kKnowledgeTable,
  kTrace,
  kUsageError
};

struct CommandLine {
  CommandLineAction action = CommandLineAction::kRun;
  // For kUsageError: the first argument not understood, or the first of two that exclude
  // each other.
  std::string_view bad_argument;
  std::string_view excluded_by;  // for kUsageError: the second of the two, when it is that
  RunOptions run;                // for kRun, and the knowledge of kKnowledge and kKnowledgeTerms
  // --knowledge-file FILE: the file whose knowledge replaces the built-in one; main reads it
  // into run.knowledge before anything else is done.
  std::string_view knowledge_file;
  std::string_view trace;  // for kTrace: the answers
};

// The exit code of a usage error.
inline constexpr int kExitCodeOnUsageError = 2;

// Reads argv[1] to argv[argc - 1]. An argument not understood anywhere, or --explain and
// --knowledge together, make it a usage error; otherwise the first of --help, --version and
// --knowledge decides, and without them the screens run (explained with --explain).
CommandLine parse_command_line(int argc, const char* const* argv);

// The usage text in the language, as Shift-JIS.
std::string_view usage_text(Language language);
// The program's name and version, one line.
std::string version_text();
// The argument as a message may show it on a terminal: its own bytes as typed (they are in
// the locale's character set already), except that every control character becomes '?': C0
// and DEL, and the C1 controls, U+0080 to U+009F in UTF-8 and a byte 80 to 9F that is no part
// of a character (no lead byte with its trail byte in Shift-JIS, no continuation in UTF-8).
std::string harmless_argument(std::string_view argument, bool shift_jis_locale);

// The two lines of a usage error: the message naming the argument (harmless_argument), and
// where the usage text is.
// With conflicting_arguments as the message word, the argument is the two that exclude each
// other, in the order typed. The message is in the language, as the usage text is.
std::string usage_error_text(std::string_view argument, bool shift_jis_locale,
                             Word message_word = Word::unknown_argument,
                             Language language = Language::kJapanese);

// What a command line whose action is not kRun prints, on which stream, and the exit code.
struct CommandLineAnswer {
  std::string text;
  bool to_standard_error = false;
  int exit_code = 0;
};
// Its texts are in the locale's character set; the usage text also in its language.
CommandLineAnswer answer_command_line(const CommandLine& command, const UserLocale& locale);

}  // namespace bpconsult
