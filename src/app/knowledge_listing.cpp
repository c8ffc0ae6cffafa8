// SPDX-License-Identifier: MIT
#include "app/knowledge_listing.h"

#include <string_view>

#include "app/consultation.h"
#include "app/knowledge.h"
#include "app/vocabulary.h"
#include "console/term/term_writer.h"

namespace bpconsult {
namespace {

using enum Word;

// Everything after the lead of a line starts at this column, from 1.
constexpr std::size_t kIndent = 4;
// The answers as typed, with their closing period, stand in a column this wide.
constexpr std::size_t kAnswerColumnWidth = 16;

class Listing {
 public:
  void line(std::string_view text = {}) { text_.append(text).append("\n"); }
  void line(std::size_t indent, std::string_view text) {
    text_.append(indent, ' ');
    line(text);
  }
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
};

std::string value_text(const Value& value) {
  return term_text(value.to_term());
}

std::string pair_text(Word attribute, const Value& value) {
  return term_text(pair_term(term(attribute), value.to_term()));
}

void list_answers(Listing& out) {
  out.line(text(listing_answers_heading));
  for (RecordPair asked : kAskedPairs) {
    const Word attribute = (ConsultationAnswers{}.*asked).attribute;
    out.line();
    std::string heading(text(attribute));
    if (const std::optional<Question> question = find_question(attribute)) {
      heading.append(" : ").append(text(question->text));
    }
    while (!heading.empty() && heading.back() == ' ') heading.pop_back();
    out.line(heading);
    for (const AnswerRow& row : answer_rows(attribute)) {
      std::string answer = value_text(row.answer) + std::string(text(valid_answer_suffix));
      answer.resize(std::max(answer.size() + 1, kAnswerColumnWidth), ' ');
      out.line(kIndent, answer + std::string(text(row.description)));
    }
  }
}

// A frame: its number and what it concludes, then one condition a line, each naming the
// attribute of the pair it reads and its allowed values in stored order.
void list_frames(Listing& out) {
  out.line(text(listing_frames_heading));
  out.line(kIndent, text(listing_frames_rule_1));
  out.line(kIndent, text(listing_frames_rule_2));
  out.line(kIndent, text(listing_frames_rule_3));
  const std::span<const DrugFrame> frames = frame_table();
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const DrugFrame& frame = frames[i];
    std::string number = std::to_string(i + 1);
    number.insert(0, number.size() < 2 ? 1 : 0, ' ');
    out.line();
    out.line(std::string(text(listing_frame_lead)) + " " + number + "  " +
             pair_text(frame.attribute, frame.value));
    const std::span<const Condition> conditions = frame.conditions();
    for (std::size_t k = 0; k < conditions.size(); ++k) {
      std::string allowed;
      for (const Value& value : conditions[k].values()) {
        allowed.append(allowed.empty() ? "" : ", ").append(value_text(value));
      }
      const Word attribute = (ConsultationAnswers{}.*frame.inputs[k]).attribute;
      out.line(kIndent + 4, std::string(text(attribute)) + " " + std::string(text(pair_separator)) +
                                " " + allowed);
    }
  }
}

void list_advice(Listing& out) {
  out.line(text(listing_advice_heading));
  for (const AdviceRow& row : advice_table()) {
    out.line();
    out.line(pair_text(row.attribute, row.value));
    // The texts keep the two-column margin they have on the result screen.
    out.line(kIndent - 2, text(row.text));
  }
}

}  // namespace

std::string knowledge_listing() {
  Listing out;
  out.line(text(listing_title));
  out.line();
  list_answers(out);
  out.line();
  list_frames(out);
  out.line();
  list_advice(out);
  out.line();
  out.line(text(listing_closing_1));
  out.line(text(listing_closing_2));
  return out.take();
}

}  // namespace bpconsult
