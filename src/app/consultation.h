// SPDX-License-Identifier: MIT
// The consultation: four questions, the inference, the echo screen and the result screen.
#pragma once

#include "app/console_access.h"
#include "app/knowledge.h"
#include "app/run_options.h"

namespace bpconsult {

// The whole activity, from a fresh record to the result screen (or to the echo screen when a
// key other than Return is pressed there, or to the screen that says no frame holds). With
// options.explain, Return on the result screen leads to the screen of the frame search. The caller
// goes on to the return prompt.
void run_consultation(Console& console, const RunOptions& options = {});

// The steps of a consultation over a knowledge, for the tests. The record is indexed by the
// knowledge's attributes; a question is an asked attribute's index.
void ask_all_questions(Console& console, const Knowledge& knowledge, Record& record);
void ask_question(Console& console, const Knowledge& knowledge, AttributeIndex question,
                  Record& record);
// Reads answers until one equals a valid answer of the question, and returns that answer's
// index. Answers that hold a variable match none.
[[nodiscard]] ValueIndex read_checked_answer(Console& console, const Knowledge& knowledge,
                                             AttributeIndex question);
void list_valid_answers(Console& console, const Knowledge& knowledge, AttributeIndex question);
// True when the key read on the echo screen is Return.
[[nodiscard]] bool show_answer_echo(Console& console, const Knowledge& knowledge,
                                    const Record& record);
void show_result_screen(Console& console, const Knowledge& knowledge, const Record& record);
// Instead of the echo screen, when no frame of the conclusion holds for the record (only a
// file's knowledge can have such a gap): what was asked, and which conclusion was not found.
void show_no_frame_screen(Console& console, const Knowledge& knowledge, const Record& record,
                          AttributeIndex conclusion);

}  // namespace bpconsult
