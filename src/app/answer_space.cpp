// SPDX-License-Identifier: MIT
#include "app/answer_space.h"

#include <algorithm>

#include "console/term/term_writer.h"

namespace bpconsult {

// The only place that knows how the record holds its pairs: everything above reads the
// knowledge through the positions built here.
AnswerSpace::AnswerSpace(std::span<const DrugFrame> frames) : frames_(frames) {
  const ConsultationAnswers empty;
  for (RecordPair pair : kAskedPairs) {
    Place place{(empty.*pair).attribute, {}};
    for (const AnswerRow& row : answer_rows(place.attribute)) place.values.push_back(row.answer);
    questions_.push_back(std::move(place));
  }
  for (RecordPair pair : kDerivedPairs) conclusions_.push_back({(empty.*pair).attribute, {}});
  const auto slot_of = [&](RecordPair pair) {
    for (std::size_t q = 0; q < std::size(kAskedPairs); ++q) {
      if (kAskedPairs[q] == pair) return RecordSlot{false, q};
    }
    for (std::size_t c = 0; c < std::size(kDerivedPairs); ++c) {
      if (kDerivedPairs[c] == pair) return RecordSlot{true, c};
    }
    return RecordSlot{};
  };
  for (const DrugFrame& frame : frames_) {
    std::size_t c = 0;
    while (c < conclusions_.size() && conclusions_[c].attribute != frame.attribute) ++c;
    frame_conclusion_.push_back(c);
    std::vector<Value>& values = conclusions_[c].values;
    if (std::find(values.begin(), values.end(), frame.value) == values.end()) {
      values.push_back(frame.value);
    }
    std::vector<RecordSlot> reads;
    for (RecordPair input : frame.inputs) reads.push_back(slot_of(input));
    frame_reads_.push_back(std::move(reads));
  }
}

const std::vector<Value>& AnswerSpace::domain(RecordSlot slot) const {
  return slot.derived ? conclusions_[slot.index].values : questions_[slot.index].values;
}

Word AnswerSpace::attribute(RecordSlot slot) const {
  return slot.derived ? conclusions_[slot.index].attribute : questions_[slot.index].attribute;
}

ConsultationAnswers AnswerSpace::record(const AnswerChoice& choice) const {
  ConsultationAnswers answers;
  for (std::size_t q = 0; q < choice.size() && q < std::size(kAskedPairs); ++q) {
    (answers.*kAskedPairs[q]).value = questions_[q].values[choice[q]];
  }
  return answers;
}

ConsultationAnswers AnswerSpace::derived_record(const AnswerChoice& choice) const {
  ConsultationAnswers answers = record(choice);
  for (std::size_t c = 0; c < conclusions_.size(); ++c) {
    if (!derive_conclusion(answers, kDerivedPairs[c], frames_)) break;
  }
  return answers;
}

Outcome AnswerSpace::outcome(const AnswerChoice& choice, InferenceTrace* trace) const {
  ConsultationAnswers answers = record(choice);
  Outcome outcome;
  for (std::size_t c = 0; c < conclusions_.size(); ++c) {
    SearchTrace* search = trace != nullptr ? &(*trace)[c] : nullptr;
    const std::optional<int> frame = derive_conclusion(answers, kDerivedPairs[c], frames_, search);
    outcome.frames.push_back(frame);
    std::optional<std::size_t> value;
    if (frame) {
      const std::vector<Value>& values = conclusions_[c].values;
      value = static_cast<std::size_t>(
          std::find(values.begin(), values.end(), frames_[*frame - 1].value) - values.begin());
    }
    outcome.values.push_back(value);
  }
  return outcome;
}

std::optional<Value> AnswerSpace::value(const Outcome& outcome, std::size_t c) const {
  if (!outcome.values[c]) return std::nullopt;
  return conclusions_[c].values[*outcome.values[c]];
}

std::optional<std::size_t> AnswerSpace::answer_index(std::size_t q, const Value& answer) const {
  const std::vector<Value>& values = questions_[q].values;
  const auto at = std::find(values.begin(), values.end(), answer);
  if (at == values.end()) return std::nullopt;
  return static_cast<std::size_t>(at - values.begin());
}

void AnswerSpace::for_each_completion(const PartialChoice& given,
                                      const std::function<void(const AnswerChoice&)>& visit) const {
  AnswerChoice choice(questions_.size(), 0);
  for (std::size_t q = 0; q < questions_.size(); ++q) {
    if (q < given.size() && given[q]) choice[q] = *given[q];
  }
  for (;;) {
    visit(choice);
    // The next record: the last open question counts fastest.
    std::size_t q = questions_.size();
    for (;;) {
      if (q == 0) return;
      --q;
      if (q < given.size() && given[q]) continue;
      if (++choice[q] < questions_[q].values.size()) break;
      choice[q] = 0;
    }
  }
}

std::string typed_text(const Value& value) {
  const Term t = value.to_term();
  if (t.kind() == TermKind::kCompound && t.text() == "-" && t.arity() == 2) {
    return term_text(t.args()[0]) + "-" + term_text(t.args()[1]);
  }
  return term_text(t);
}

}  // namespace bpconsult
