// SPDX-License-Identifier: MIT
// The consultation: four questions, the inference, the echo screen and the result screen.
#pragma once

#include <optional>

#include "app/answer_space.h"
#include "app/console_access.h"
#include "app/knowledge.h"
#include "app/run_options.h"

namespace bpconsult {

// The whole activity, from a fresh record to the result screen (or to the echo screen when a
// key other than Return is pressed there, or to the screen that says no frame holds). With
// options.explain, Return on the result screen leads to the screen of the frame search; with
// options.tutor, why. is an answer at every question and the frame search is the what-if
// screen, which ends at the return prompt's key: then it returns true. Otherwise the caller
// goes on to the return prompt.
bool run_consultation(Console& console, const RunOptions& options = {});

// The steps of a consultation over a knowledge, for the tests. The record is indexed by the
// knowledge's attributes; a question is an asked attribute's index.
// With a tutor's answer space, why. is an answer at every question, and under each
// question's frame stands the term the reader made of the answer before; the last answer's
// term is returned, for the echo screen.
std::optional<Term> ask_all_questions(Console& console, const Knowledge& knowledge, Record& record,
                                      const AnswerSpace* tutor = nullptr);
void ask_question(Console& console, const Knowledge& knowledge, AttributeIndex question,
                  Record& record, const AnswerSpace* tutor = nullptr,
                  const Term* previous = nullptr, Term* answered = nullptr);
// Reads answers until one equals a valid answer of the question, and returns that answer's
// index. Answers that hold a variable match none. With a tutor's answer space, why. shows
// the WHY screen for the answers so far in the record, then the question again.
[[nodiscard]] ValueIndex read_checked_answer(Console& console, const Knowledge& knowledge,
                                             AttributeIndex question, const Record& record = {},
                                             const AnswerSpace* tutor = nullptr,
                                             Term* answered = nullptr);
void list_valid_answers(Console& console, const Knowledge& knowledge, AttributeIndex question);
// True when the key read on the echo screen is Return.
// With the last answer's term (--tutor), its parse stands on row 16.
[[nodiscard]] bool show_answer_echo(Console& console, const Knowledge& knowledge,
                                    const Record& record, const Term* last_answer = nullptr);
void show_result_screen(Console& console, const Knowledge& knowledge, const Record& record);
// Instead of the echo screen, when no frame of the conclusion holds for the record (only a
// file's knowledge can have such a gap): what was asked, and which conclusion was not found.
void show_no_frame_screen(Console& console, const Knowledge& knowledge, const Record& record,
                          AttributeIndex conclusion);

}  // namespace bpconsult
