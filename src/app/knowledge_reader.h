// SPDX-License-Identifier: MIT
// The reader of a knowledge file: clauses in the answers' own syntax, each ended by a
// period, read by the answer reader's tokenizer and parser. The clauses, in the order in
// which the knowledge keeps them:
//
//   question(Name, 'Question text').              an asked attribute, in asking order
//   answer(Name, Value, 'Description').           a valid answer of an earlier question
//   conclusion(Name, [Value, ...]).               a derived attribute and its values, in
//                                                 derivation order
//   short(Name = Value, 'Text').                  how the explanation screen's cells write
//                                                 a long value
//   label(Name = Value, 'Text').                  how this edition's own screens and the
//                                                 listing name a value that the original's
//                                                 screens print as it is
//   frame(Name = Value, [Name = [Value, ...], ...]).
//                                                 a frame: the conclusion and value it gives,
//                                                 then its conditions in order
//   advice(Name = Value, 'Advice text').          the result screen's text for a value
//
// A name is declared before it is used; a frame reads questions and the conclusions declared
// before its own. Every message names the file, the line and the column (characters from 1)
// of the place it is about, as a compiler does.
//
// Errors: the syntax (the answer reader's own message), a clause of no known form, a name
// unknown or declared twice, a value that is not one of its attribute's, a conclusion read
// before it is derived, a value that a consultation can reach without an advice, a text
// wider than its place on a screen, more answers, attributes, rows or conditions than the
// screens hold. Warnings (the knowledge is still used): a record that no frame of a
// conclusion covers, a frame that never holds because earlier ones cover it, a condition
// that allows every value where no other frame of its conclusion reads that attribute.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "app/knowledge.h"
#include "app/vocabulary.h"
#include "console/locale/user_locale.h"

namespace bpconsult {

// After this many errors a reading stops: the first ones are what a writer mends first.
inline constexpr std::size_t kMaxErrors = 20;

struct KnowledgeReadOptions {
  Language language = Language::kJapanese;  // of the messages
  // The explanation screen will show the frames (--explain): the limits of its rows and
  // columns apply too.
  bool explain = false;
};

// The limits of the screens, from their layout (the messages state them with these numbers).
struct ScreenLimits {
  // The result screen shows one advice every three rows from row 3; row 18 is the last
  // inside its frame (rows 1 to 20).
  static constexpr std::size_t kAttributes = 6;
  // After a wrong answer the message stands on row 4, the answers from row 5, the question
  // two rows below them; the next question erases rows 4 to 13.
  static constexpr std::size_t kAnswers = 7;
  // Row 2 of the question screen from column 3, the answer typed after it before the
  // frame's side at column 79.
  static constexpr std::size_t kQuestionColumns = 58;
  static constexpr std::size_t kLineColumns = 80;
  // The result frame covers columns 1-2 and 77-78.
  static constexpr std::size_t kAdviceLastColumn = 76;
  // The explanation screen: rows 2 to 21 between its title and its legend, three columns of
  // conditions.
  static constexpr std::size_t kExplanationRows = 20;
  static constexpr std::size_t kConditions = 3;
};

// The warnings shown at most; a line says how many more there were.
inline constexpr std::size_t kMaxWarnings = 20;

struct KnowledgeReading {
  // None when the text has an error.
  std::optional<Knowledge> knowledge;
  // Every error and warning in Shift-JIS, each a line `FILE:LINE:COLUMN: kind: text`, then
  // the line of the file and a line with a mark under the place; empty when there is none.
  std::string messages;
};

// The line of a file that a message is about: its number (from 1), its bytes, and the byte
// (from 0) of the place in it.
struct MessageLine {
  std::size_t number = 0;
  std::string_view text;
  std::size_t byte = 0;
};

// One message as the reader writes it (Shift-JIS): `FILE:LINE:COLUMN: kind: text` and a line
// end, then the line (a control character in it shown as '?') and a mark under the place;
// without a line, `FILE: kind: text` alone. The column counts characters from 1.
std::string knowledge_message(std::string_view file_name, const std::optional<MessageLine>& line,
                              bool warning, std::string_view text, Language language);

// A message word's text in the language, with {1}, {2}, ... replaced by the names.
std::string message_text(Word word, std::initializer_list<std::string_view> names,
                         Language language);

// Reads the knowledge from Shift-JIS text; file_name is what the messages call it.
[[nodiscard]] KnowledgeReading read_knowledge(std::string_view sjis, std::string_view file_name,
                                              const KnowledgeReadOptions& options = {});

}  // namespace bpconsult
