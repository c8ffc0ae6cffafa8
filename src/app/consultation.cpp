// SPDX-License-Identifier: MIT
#include "app/consultation.h"

#include "app/explanation.h"
#include "app/inference.h"
#include "app/screen_routines.h"
#include "app/vocabulary.h"

namespace bpconsult {
namespace {

constexpr Question kQuestionTextTable[] = {
    {.attribute = Word::effect, .text = Word::question_effect},
    {.attribute = Word::recovery, .text = Word::question_recovery},
    {.attribute = Word::stamina, .text = Word::question_stamina},
    {.attribute = Word::side_effects, .text = Word::question_side_effects},
};

// The question frame spans the full width of the console, columns 1 to 80; the result frame
// is one piece narrower and ends at column 78.
constexpr FrameLayout kQuestionFrame{{1, 1}, {.height = 3, .width = 40}};
constexpr FrameLayout kResultFrame{{1, 1}, {.height = 20, .width = kQuestionFrame.size.width - 1}};

void write_pair(Screen& screen, const AttributeValuePair& pair) {
  screen.write_term(pair_term(term(pair.attribute), pair.value->to_term()));
}

void write_question(Screen& screen, Word question) {
  screen.move_to(2, 3);
  screen.write_term(term(question));
}

}  // namespace

std::optional<Question> find_question(Word attribute) {
  for (const Question& row : kQuestionTextTable) {
    if (row.attribute == attribute) return row;
  }
  return std::nullopt;
}

void run_consultation(Console& console, const RunOptions& options) {
  ConsultationAnswers answers;
  sound_bell(console.screen);
  console.screen.clear();
  console.screen.set_attributes(Sgr::reset);
  ask_all_questions(console, answers);
  InferenceTrace trace;
  if (!derive_conclusions(answers, &trace)) return;
  if (!show_answer_echo(console, answers)) return;
  show_result_screen(console, answers);
  if (options.explain) {
    await_explanation(console);
    show_explanation(console, answers, trace);
  }
}

void ask_all_questions(Console& console, ConsultationAnswers& answers) {
  for (RecordPair pair : kAskedPairs) ask_question(console, answers.*pair);
}

void ask_question(Console& console, AttributeValuePair& pair) {
  Screen& screen = console.screen;
  screen.move_to(2, 2);
  screen.clear_to_line_end();
  erase_lines(screen, 4, 10);
  const Question question = *find_question(pair.attribute);
  draw_frame(screen, Sgr::cyan, kQuestionFrame);
  screen.set_attributes(Sgr::white);
  write_question(screen, question.text);
  pair.value = read_checked_answer(console, question);
}

Value read_checked_answer(Console& console, const Question& question) {
  Screen& screen = console.screen;
  const Word attribute = question.attribute;
  for (;;) {
    const Term answer = console.reader.read_answer();
    if (answer.is_ground()) {
      for (const AnswerRow& row : answer_rows(attribute)) {
        if (answer == row.answer.to_term()) return row.answer;
      }
    }
    sound_bell(screen);
    screen.set_attributes(Sgr::green);
    screen.new_line();
    screen.write_term(pair_term(term(Word::invalid_answer_lead), term(attribute)));
    screen.write_term(term(Word::invalid_answer_tail));
    screen.new_line();
    screen.set_attributes(Sgr::reset);
    list_valid_answers(console, question);
    // The new answer is typed over the old one; the rest of row 2 is not erased.
    write_question(screen, question.text);
  }
}

void list_valid_answers(Console& console, const Question& question) {
  Screen& screen = console.screen;
  for (const AnswerRow& row : answer_rows(question.attribute)) {
    screen.spaces(4);
    screen.write_term(pair_term(term(row.description), row.answer.to_term()));
    screen.write_term(term(Word::valid_answer_suffix));
    screen.new_line();
  }
  screen.new_line();
  screen.write_term(term(question.text));
}

bool show_answer_echo(Console& console, const ConsultationAnswers& answers) {
  Screen& screen = console.screen;
  sound_bell(screen);
  screen.clear();
  type_text_at(screen, kUnderlinedWhite, {5, 5}, text(Word::echo_title));
  screen.new_line();
  screen.new_line();
  screen.set_attributes({Sgr::blink, Sgr::green});
  for (RecordPair pair : kAskedPairs) {
    screen.write_term(term(Word::answer_echo_prefix));
    write_pair(screen, answers.*pair);
    screen.new_line();
  }
  screen.new_line();
  screen.set_attributes(Sgr::yellow);
  for (RecordPair pair : kDerivedPairs) {
    screen.write_term(term(Word::conclusion_echo_prefix));
    write_pair(screen, answers.*pair);
    screen.new_line();
  }
  screen.write_term(term(Word::echo_closing_text));
  type_text_at(screen, Sgr::yellow, {20, 5}, text(Word::echo_inference_notice));
  type_text_at(screen, Sgr::white, {21, 5}, text(Word::echo_enter_prompt));
  return console.reader.read_single_key() == kReturnKey;
}

void show_result_screen(Console& console, const ConsultationAnswers& answers) {
  Screen& screen = console.screen;
  screen.clear();
  sound_bell(screen);
  // The texts keep the attribute last set on the echo screen (white), in record order.
  const auto write_advice = [&screen](const AttributeValuePair& pair) {
    screen.new_line();
    screen.new_line();
    screen.write_term(term(*advice_text(pair.attribute, *pair.value)));
    screen.new_line();
  };
  for (RecordPair pair : kAskedPairs) write_advice(answers.*pair);
  for (RecordPair pair : kDerivedPairs) write_advice(answers.*pair);
  // Drawn after the texts, over their margins.
  draw_frame(screen, Sgr::cyan, kResultFrame);
  screen.move_to(1, 15);
  screen.write_term(term(Word::result_title));
}

}  // namespace bpconsult
