// SPDX-License-Identifier: MIT
#include "app/command_line.h"

#include "app/answer_trace.h"
#include "app/decision_table.h"
#include "app/knowledge_listing.h"
#include "app/knowledge_terms.h"
#include "app/vocabulary.h"
#include "bpconsult_version.h"
#include "console/locale/cp932_conversion.h"
#include "console/screen/target_console.h"
#include "embedded/text_usage.h"
#include "embedded/text_usage_en.h"

namespace bpconsult {

// Turns the arguments into one CommandLine, and a CommandLine that asks for a text into that text
// with its stream and exit code. The parser reads argv from left to right and hands back views
// into it, so argv must outlive the result. A knowledge file is named here but not opened; its
// content must be in run before the answer is made, as listings, tables and trace read it there.
// An argument quoted in a usage error is filtered byte by byte before it is shown.
CommandLine parse_command_line(int argc, const char* const* argv) {
  CommandLine command;
  std::string_view knowledge;     // --knowledge or --knowledge=terms/table, the first of them
  std::string_view screens;       // --explain or --tutor, the first of them
  std::string_view first_of_two;  // either of those, whichever came first
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    CommandLineAction action = CommandLineAction::kRun;
    if (argument == "--help" || argument == "-h") {
      action = CommandLineAction::kHelp;
    } else if (argument == "--version" || argument == "-V") {
      action = CommandLineAction::kVersion;
    } else if (argument == "--knowledge" || argument == "--knowledge=terms" ||
               argument == "--knowledge=table") {
      action = argument == "--knowledge"         ? CommandLineAction::kKnowledge
               : argument == "--knowledge=terms" ? CommandLineAction::kKnowledgeTerms
                                                 : CommandLineAction::kKnowledgeTable;
      if (knowledge.empty()) knowledge = argument;
    } else if (argument == "--knowledge-file" && i + 1 < argc) {
      // The next argument is the file name whatever it looks like, so --knowledge-file --help
      // names a file called --help. As the last argument the option has no name to take and falls
      // through to the usage error.
      command.knowledge_file = argv[++i];
    } else if (argument.starts_with("--knowledge-file=") && argument.size() > 17) {
      // 17 is the length of --knowledge-file= itself; with nothing after the sign the test above
      // fails and the argument is a usage error.
      command.knowledge_file = argument.substr(17);
    } else if (argument == "--trace" && i + 1 < argc) {
      action = CommandLineAction::kTrace;
      command.trace = argv[++i];
    } else if (argument == "--explain" || argument == "--tutor") {
      if (screens.empty()) screens = argument;
      command.run.explain = true;
      command.run.tutor = command.run.tutor || argument == "--tutor";
    } else {
      // Ends the reading at the first argument not understood, even after --help, and drops what
      // was gathered before it.
      return {.action = CommandLineAction::kUsageError,
              .bad_argument = argument,
              .excluded_by = {},
              .run = {},
              .knowledge_file = {},
              .trace = {}};
    }
    // The first action other than kRun stays: --version --help prints the version. Options that
    // leave the action at kRun, such as --explain, do not take that place.
    if (command.action == CommandLineAction::kRun) command.action = action;
    if ((argument == screens || argument == knowledge) && first_of_two.empty()) {
      first_of_two = argument;
    }
  }
  // --explain and --tutor are for the screens, which --knowledge does not run.
  if (!screens.empty() && !knowledge.empty()) {
    // For --tutor --knowledge=table, bad_argument is --tutor and excluded_by is --knowledge=table;
    // typed the other way round, the two change places.
    return {.action = CommandLineAction::kUsageError,
            .bad_argument = first_of_two,
            .excluded_by = first_of_two == screens ? knowledge : screens,
            .run = {},
            .knowledge_file = {},
            .trace = {}};
  }
  return command;
}

std::string_view usage_text(Language language) {
  return language == Language::kJapanese ? embedded::text_usage : embedded::text_usage_en;
}

std::string version_text() {
  return BPCONSULT_PROGRAM_NAME " " BPCONSULT_VERSION "\n";
}

namespace {

// A message word of the command line in the language: its English twin outside Japanese.
Word in_language(Word word, Language language) {
  if (language == Language::kJapanese) return word;
  switch (word) {
    case Word::unknown_argument:
      return Word::unknown_argument_en;
    case Word::conflicting_arguments:
      return Word::conflicting_arguments_en;
    case Word::usage_hint:
      return Word::usage_hint_en;
    // A word without a case here comes back unchanged, so a new message needs its pair above to
    // appear in English.
    default:
      return word;
  }
}

constexpr bool is_c1_byte(unsigned char byte) {
  return byte >= 0x80 && byte <= 0x9F;
}

}  // namespace

// In a UTF-8 locale the count of continuation bytes tells a byte 80 to 9F inside a character from
// one that stands alone: E3 81 82 passes whole, as E3 sets the count to 2, while 9B by itself
// becomes '?'.
std::string harmless_argument(std::string_view argument, bool shift_jis_locale) {
  std::string shown;
  int continuations = 0;  // UTF-8: the bytes still to come of the character begun
  for (std::size_t at = 0; at < argument.size(); ++at) {
    const char ch = argument[at];
    const auto byte = static_cast<unsigned char>(ch);
    const unsigned char next =
        at + 1 < argument.size() ? static_cast<unsigned char>(argument[at + 1]) : 0;
    if (byte < 0x20 || byte == 0x7F) {
      shown += '?';
      // A control byte breaks off the character begun, so a byte 80 to 9F after it counts as
      // alone.
      continuations = 0;
    } else if (shift_jis_locale) {
      // A lead byte with its trail byte is a character; a byte 80-9F without one would be
      // a C1 control to a terminal that reads eight-bit controls.
      if (is_lead_byte(byte) && is_trail_byte(next)) {
        // Both bytes go at once, since a trail byte may itself lie in 80 to 9F and must not be
        // judged alone.
        shown.append(argument.substr(at, 2));
        ++at;
      } else {
        shown += is_c1_byte(byte) ? '?' : ch;
      }
    } else if (byte == 0xC2 && is_c1_byte(next)) {  // U+0080 to U+009F
      shown += '?';
      ++at;
      continuations = 0;
    } else if (byte >= 0x80 && byte <= 0xBF) {  // continues a character, or stands alone
      if (continuations > 0) {
        --continuations;
        shown += ch;
      } else {
        shown += is_c1_byte(byte) ? '?' : ch;
      }
    } else {
      // The lead byte gives the number of bytes to follow: C3 one, E3 two, F0 three. ASCII sets 0,
      // which ends a character left unfinished.
      continuations = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
      shown += ch;
    }
  }
  return shown;
}

std::string usage_error_text(std::string_view argument, bool shift_jis_locale, Word message_word,
                             Language language) {
  const std::string shown = harmless_argument(argument, shift_jis_locale);
  std::string message =
      text_for_locale(sjis_text(in_language(message_word, language)), shift_jis_locale);
  // Appended after the message is converted, because a second conversion would garble bytes
  // already in the locale's character set.
  message.append(" ").append(shown).append("\n");
  message += text_for_locale(sjis_text(in_language(Word::usage_hint, language)), shift_jis_locale);
  message += '\n';
  return message;
}

CommandLineAnswer answer_command_line(const CommandLine& command, const UserLocale& locale) {
  switch (command.action) {
    case CommandLineAction::kHelp:
      return {text_for_locale(usage_text(locale.language), locale.shift_jis), false, 0};
    case CommandLineAction::kVersion:
      return {version_text(), false, 0};
    case CommandLineAction::kKnowledge:
      return {text_for_locale(knowledge_listing(command.run.knowledge_in_use()), locale.shift_jis),
              false, 0};
    case CommandLineAction::kKnowledgeTerms:
      return {text_for_locale(knowledge_terms(command.run.knowledge_in_use()), locale.shift_jis),
              false, 0};
    case CommandLineAction::kKnowledgeTable:
      return {text_for_locale(decision_tables(command.run.knowledge_in_use()), locale.shift_jis),
              false, 0};
    case CommandLineAction::kTrace: {
      const TraceAnswer trace = trace_answers(command.run.knowledge_in_use(), command.trace);
      return {text_for_locale(trace.text, locale.shift_jis), trace.refused,
              trace.refused ? kExitCodeOnUsageError : 0};
    }
    case CommandLineAction::kUsageError:
      // excluded_by is filled just for two options that exclude each other, so it tells the two
      // kinds of usage error apart.
      if (!command.excluded_by.empty()) {
        const std::string both =
            std::string(command.bad_argument) + " " + std::string(command.excluded_by);
        return {
            usage_error_text(both, locale.shift_jis, Word::conflicting_arguments, locale.language),
            true, kExitCodeOnUsageError};
      }
      return {usage_error_text(command.bad_argument, locale.shift_jis, Word::unknown_argument,
                               locale.language),
              true, kExitCodeOnUsageError};
    case CommandLineAction::kRun:
      break;
  }
  return {};  // nothing to print: the caller runs the program
}

}  // namespace bpconsult
