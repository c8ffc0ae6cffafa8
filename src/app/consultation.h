// SPDX-License-Identifier: MIT
// The consultation: four questions, the inference, the echo screen and the result screen.
#pragma once

#include <optional>

#include "app/console_access.h"
#include "app/knowledge.h"
#include "app/run_options.h"

namespace bpconsult {

// The whole activity, from a fresh record to the result screen (or to the echo screen when a
// key other than Return is pressed there). With options.explain, Return on the result screen
// leads to the screen of the frame search. The caller goes on to the return prompt.
void run_consultation(Console& console, const RunOptions& options = {});

// An asked attribute and the text of its question.
struct Question {
  Word attribute;
  Word text;
};

void ask_all_questions(Console& console, ConsultationAnswers& answers);
void ask_question(Console& console, AttributeValuePair& pair);
// Reads answers until one matches a row of the question's attribute, and returns that row's
// answer. Answers that hold a variable match no row.
[[nodiscard]] Value read_checked_answer(Console& console, const Question& question);
void list_valid_answers(Console& console, const Question& question);
// True when the key read on the echo screen is Return.
[[nodiscard]] bool show_answer_echo(Console& console, const ConsultationAnswers& answers);
void show_result_screen(Console& console, const ConsultationAnswers& answers);

// The question of an asked attribute; none for any other word.
[[nodiscard]] std::optional<Question> find_question(Word attribute);

}  // namespace bpconsult
