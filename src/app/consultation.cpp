#include "app/consultation.h"

#include <span>

#include "app/inference.h"
#include "app/screen_routines.h"
#include "app/vocabulary.h"

namespace bpconsult {
namespace {

struct QuestionText {
  Word attribute;
  Word text;
};

constexpr QuestionText kQuestionTextTable[] = {
    {Word::effect, Word::question_effect},
    {Word::recovery, Word::question_recovery},
    {Word::stamina, Word::question_stamina},
    {Word::side_effects, Word::question_side_effects},
};

// The question frame spans the full width of the console, columns 1 to 80.
constexpr int kQuestionFrameWidth = 40;

void write_pair(Screen& screen, const AttributeValuePair& pair) {
  screen.write_term(pair_term(term(pair.attribute), pair.value->to_term()));
}

void write_question(Screen& screen, Word question) {
  screen.move_to(2, 3);
  screen.write_term(term(question));
}

}  // namespace

std::optional<Word> question_text(Word attribute) {
  for (const QuestionText& row : kQuestionTextTable) {
    if (row.attribute == attribute) return row.text;
  }
  return std::nullopt;
}

Term pair_term(Term left, Term right) {
  std::vector<Term> parts;
  parts.push_back(std::move(left));
  parts.push_back(std::move(right));
  return Term::compound(text(Word::pair_separator), std::move(parts));
}

void run_consultation(Console& console) {
  ConsultationAnswers answers = fresh_consultation_answers();
  sound_bell(console.screen);
  console.screen.clear();
  console.screen.set_attributes(0);
  ask_all_questions(console, answers);
  const std::span<AttributeValuePair> record(answers);
  if (!derive_conclusion(answers[4], record.subspan(0, 3))) return;
  if (!derive_conclusion(answers[5], record.subspan(3, 2))) return;
  if (show_answer_echo(console, answers)) show_result_screen(console, answers);
}

void ask_all_questions(Console& console, ConsultationAnswers& answers) {
  for (std::size_t i = 0; i < 4; ++i) ask_question(console, answers[i]);
}

void ask_question(Console& console, AttributeValuePair& pair) {
  Screen& screen = console.screen;
  screen.move_to(2, 2);
  screen.clear_to_line_end();
  erase_lines(screen, 4, 10);
  const Word question = *question_text(pair.attribute);
  draw_frame(screen, 36, {1, 1}, 3, kQuestionFrameWidth);
  screen.set_attributes(37);
  write_question(screen, question);
  pair.value = read_checked_answer(console, pair.attribute, question);
}

Value read_checked_answer(Console& console, Word attribute, Word question) {
  Screen& screen = console.screen;
  for (;;) {
    const Term answer = console.reader.read_answer();
    if (answer.is_ground()) {
      for (const AnswerRow& row : answer_rows(attribute)) {
        if (answer == row.answer.to_term()) return row.answer;
      }
    }
    sound_bell(screen);
    screen.set_attributes(32);
    screen.new_line();
    screen.write_term(pair_term(term(Word::invalid_answer_lead), term(attribute)));
    screen.write_term(term(Word::invalid_answer_tail));
    screen.new_line();
    screen.set_attributes(0);
    list_valid_answers(console, attribute, question);
    // The new answer is typed over the old one; the rest of row 2 is not erased.
    write_question(screen, question);
  }
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): named apart; tests show each list
void list_valid_answers(Console& console, Word attribute, Word question) {
  Screen& screen = console.screen;
  for (const AnswerRow& row : answer_rows(attribute)) {
    screen.spaces(4);
    screen.write_term(pair_term(term(row.description), row.answer.to_term()));
    screen.write_term(term(Word::valid_answer_suffix));
    screen.new_line();
  }
  screen.new_line();
  screen.write_term(term(question));
}

bool show_answer_echo(Console& console, const ConsultationAnswers& answers) {
  Screen& screen = console.screen;
  sound_bell(screen);
  screen.clear();
  type_text_at(screen, {4, 37}, {5, 5}, text(Word::echo_title));
  screen.new_line();
  screen.new_line();
  screen.set_attributes({5, 32});
  for (std::size_t i = 0; i < 4; ++i) {
    screen.write_term(term(Word::answer_echo_prefix));
    write_pair(screen, answers[i]);
    screen.new_line();
  }
  screen.new_line();
  screen.set_attributes(33);
  for (std::size_t i = 4; i < 6; ++i) {
    screen.write_term(term(Word::conclusion_echo_prefix));
    write_pair(screen, answers[i]);
    screen.new_line();
  }
  screen.write_term(term(Word::echo_closing_text));
  type_text_at(screen, 33, {20, 5}, text(Word::echo_inference_notice));
  type_text_at(screen, 37, {21, 5}, text(Word::echo_enter_prompt));
  return console.reader.read_key() == kReturnKey;
}

void show_result_screen(Console& console, const ConsultationAnswers& answers) {
  Screen& screen = console.screen;
  screen.clear();
  sound_bell(screen);
  // The texts keep the attribute last set on the echo screen (37, white).
  for (const AttributeValuePair& pair : answers) {
    screen.new_line();
    screen.new_line();
    screen.write_term(term(*advice_text(pair.attribute, *pair.value)));
    screen.new_line();
  }
  // Drawn after the texts, one cell narrower than the question frame: it ends at column 78.
  draw_frame(screen, 36, {1, 1}, 20, kQuestionFrameWidth - 1);
  screen.move_to(1, 15);
  screen.write_term(term(Word::result_title));
}

}  // namespace bpconsult
