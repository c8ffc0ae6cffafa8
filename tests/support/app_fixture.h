// SPDX-License-Identifier: MIT
// A console for application tests: a scripted keyboard, the recorded output stream and the
// model of the 80x25 console that it is rendered on.
#pragma once

#include <string>
#include <string_view>

#include "app/console_access.h"
#include "app/vocabulary.h"
#include "support/console_model.h"
#include "support/recording_output.h"
#include "support/scripted_input.h"

namespace bpconsult::testing {

class AppConsole {
 public:
  explicit AppConsole(std::string_view script = "")
      : input(script), screen(output), reader(input, screen), console{screen, reader} {}

  // The output so far, rendered on a fresh console model.
  ConsoleModel model() const {
    ConsoleModel m;
    m.feed(output.bytes());
    return m;
  }

  ScriptedInput input;
  RecordingOutput output;
  Screen screen;
  AnswerReader reader;
  Console console;
};

// The Shift-JIS text of a word, for expectations.
inline std::string word(Word w) {
  return std::string(sjis_text(w));
}

// The number of times a byte string occurs in another.
inline int occurrences(std::string_view haystack, std::string_view needle) {
  int count = 0;
  for (std::size_t at = haystack.find(needle); at != std::string_view::npos;
       at = haystack.find(needle, at + 1)) {
    ++count;
  }
  return count;
}

}  // namespace bpconsult::testing
