// SPDX-License-Identifier: MIT
#include "app/knowledge_listing.h"

#include <string_view>

#include "app/knowledge.h"
#include "app/value_format.h"
#include "app/vocabulary.h"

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

void list_answers(Listing& out, const Knowledge& knowledge) {
  out.line(sjis_text(listing_answers_heading));
  for (AttributeIndex q = 0; q < knowledge.question_count(); ++q) {
    const Attribute& question = knowledge.attribute(q);
    out.line();
    std::string heading = question.name + " : " + question.question;
    while (!heading.empty() && heading.back() == ' ') heading.pop_back();
    out.line(heading);
    for (const AttributeValue& answer : question.values) {
      std::string typed = shown_value(answer) + std::string(sjis_text(valid_answer_suffix));
      typed.resize(std::max(typed.size() + 1, kAnswerColumnWidth), ' ');
      out.line(kIndent, typed + answer.description);
    }
  }
}

// A frame: its number and what it concludes, then one condition a line, each naming the
// attribute it reads and its allowed values in stored order.
void list_frames(Listing& out, const Knowledge& knowledge) {
  out.line(sjis_text(listing_frames_heading));
  out.line(kIndent, sjis_text(listing_frames_rule_1));
  out.line(kIndent, sjis_text(listing_frames_rule_2));
  out.line(kIndent, sjis_text(listing_frames_rule_3));
  out.line(kIndent, sjis_text(listing_stages_note));
  const std::vector<Frame>& frames = knowledge.frames();
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const Frame& frame = frames[i];
    out.line();
    out.line(std::string(sjis_text(listing_frame_lead)) + " " +
             frame_number(static_cast<int>(i + 1)) + "  " +
             shown_pair(knowledge, frame.conclusion, frame.value));
    for (const Condition& condition : frame.conditions) {
      std::string allowed;
      for (ValueIndex value : condition.allowed) {
        allowed.append(allowed.empty() ? "" : ", ")
            .append(shown_value(knowledge.attribute(condition.attribute).values[value]));
      }
      out.line(kIndent + 4, knowledge.attribute(condition.attribute).name + " " +
                                std::string(sjis_text(pair_separator)) + " " + allowed);
    }
  }
}

void list_advice(Listing& out, const Knowledge& knowledge) {
  out.line(sjis_text(listing_advice_heading));
  for (const Advice& advice : knowledge.advice()) {
    out.line();
    out.line(shown_pair(knowledge, advice.attribute, advice.value));
    // The texts keep the two-column margin they have on the result screen.
    out.line(kIndent - 2, advice.text);
  }
}

}  // namespace

std::string knowledge_listing(const Knowledge& knowledge) {
  Listing out;
  out.line(sjis_text(listing_title));
  out.line();
  list_answers(out, knowledge);
  out.line();
  list_frames(out, knowledge);
  out.line();
  list_advice(out, knowledge);
  out.line();
  out.line(sjis_text(listing_closing_1));
  out.line(sjis_text(listing_closing_2));
  return out.take();
}

}  // namespace bpconsult
