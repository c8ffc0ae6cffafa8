// SPDX-License-Identifier: MIT
// The words of the console services: the texts of their messages.
#pragma once

#include <string_view>

namespace bpconsult {

// clang-format off
#define BPCONSULT_CONSOLE_WORDS(X)                                                    \
  X(syntax_error_1) X(syntax_error_2) X(syntax_error_3) X(syntax_error_4)             \
  X(syntax_error_5) X(syntax_error_6) X(syntax_error_7) X(syntax_error_8)             \
  X(syntax_error_9) X(syntax_error_10)                                                \
  X(os_error_1001) X(os_error_1002) X(os_error_1003) X(os_error_1004)                 \
  X(os_error_1005) X(os_error_1006) X(os_error_1007) X(os_error_1008) X(os_error_11)  \
  X(window_too_small)
// clang-format on

enum class ConsoleWord {
#define BPCONSULT_ENUMERATOR(name) name,
  BPCONSULT_CONSOLE_WORDS(BPCONSULT_ENUMERATOR)
#undef BPCONSULT_ENUMERATOR
};

// The Shift-JIS text of a word, as sjis_text(Word) gives the application's.
std::string_view sjis_text(ConsoleWord word);

}  // namespace bpconsult
