#include "app/command_line.h"

#include "app/vocabulary.h"
#include "bpconsult_version.h"
#include "console/locale/cp932_conversion.h"
#include "embedded/text_usage.h"
#include "embedded/text_usage_en.h"

namespace bpconsult {

CommandLine parse_command_line(int argc, const char* const* argv) {
  CommandLine command;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "--version") {
      if (command.action == CommandLineAction::kRun) {
        command.action =
            argument == "--help" ? CommandLineAction::kHelp : CommandLineAction::kVersion;
      }
    } else {
      return {CommandLineAction::kUsageError, argument};
    }
  }
  return command;
}

std::string_view usage_text(Language language) {
  return language == Language::kJapanese ? embedded::text_usage : embedded::text_usage_en;
}

std::string version_text() {
  return BPCONSULT_PROGRAM_NAME " " BPCONSULT_VERSION "\n";
}

std::string usage_error_text(std::string_view argument, bool shift_jis_locale) {
  std::string shown;
  for (char ch : argument) {
    const auto byte = static_cast<unsigned char>(ch);
    shown += byte < 0x20 || byte == 0x7F ? '?' : ch;
  }
  std::string message = text_for_locale(text(Word::unknown_argument), shift_jis_locale);
  message.append(" ").append(shown).append("\n");
  message += text_for_locale(text(Word::usage_hint), shift_jis_locale);
  message += '\n';
  return message;
}

CommandLineAnswer answer_command_line(const CommandLine& command, const UserLocale& locale) {
  switch (command.action) {
    case CommandLineAction::kHelp:
      return {text_for_locale(usage_text(locale.language), locale.shift_jis), false, 0};
    case CommandLineAction::kVersion:
      return {version_text(), false, 0};
    case CommandLineAction::kUsageError:
      return {usage_error_text(command.bad_argument, locale.shift_jis), true,
              kExitCodeOnUsageError};
    case CommandLineAction::kRun:
      break;
  }
  return {};  // nothing to print: the caller runs the program
}

}  // namespace bpconsult
