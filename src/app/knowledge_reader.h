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
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/knowledge.h"
#include "console/locale/user_locale.h"

namespace bpconsult {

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

// Reads the knowledge from Shift-JIS text; file_name is what the messages call it.
[[nodiscard]] KnowledgeReading read_knowledge(std::string_view sjis, std::string_view file_name,
                                              const KnowledgeReadOptions& options = {});

}  // namespace bpconsult
