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
//   frame(Name = Value, [Name = [Value, ...], ...]).
//                                                 a frame: the conclusion and value it gives,
//                                                 then its conditions in order
//   advice(Name = Value, 'Advice text').          the result screen's text for a value
//
// A name is declared before it is used; a frame reads questions and the conclusions declared
// before its own. Every message names the file, the line and the column (characters from 1)
// of the place it is about, as a compiler does.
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
};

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
