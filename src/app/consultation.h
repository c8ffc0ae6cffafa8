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
// key other than Return is pressed there). With options.explain, Return on the result screen
// leads to the screen of the frame search; with options.tutor, why. is an answer at every
// question and the frame search is the what-if screen, which ends at the return prompt's
// key: then it returns true. Otherwise the caller goes on to the return prompt.
bool run_consultation(Console& console, const RunOptions& options = {});

// An asked attribute and the text of its question.
struct Question {
  Word attribute;
  Word text;
};

// Under --tutor: what WHY at a question needs, the answer space and the answers so far, and
// the level that the next why. shows.
struct WhyContext {
  const AnswerSpace& space;
  PartialChoice given;
  std::size_t question = 0;
  int level = 0;
};

// With a tutor's answer space, why. is an answer at every question.
void ask_all_questions(Console& console, ConsultationAnswers& answers,
                       const AnswerSpace* tutor = nullptr);
void ask_question(Console& console, AttributeValuePair& pair, WhyContext* why = nullptr);
// Reads answers until one matches a row of the question's attribute, and returns that row's
// answer. Answers that hold a variable match no row. With a context, why. shows the WHY
// screen and then the question again.
[[nodiscard]] Value read_checked_answer(Console& console, const Question& question,
                                        WhyContext* why = nullptr);
void list_valid_answers(Console& console, const Question& question);
// True when the key read on the echo screen is Return.
[[nodiscard]] bool show_answer_echo(Console& console, const ConsultationAnswers& answers);
void show_result_screen(Console& console, const ConsultationAnswers& answers);

// The question of an asked attribute; none for any other word.
[[nodiscard]] std::optional<Question> find_question(Word attribute);

}  // namespace bpconsult
