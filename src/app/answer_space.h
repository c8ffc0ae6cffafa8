// SPDX-License-Identifier: MIT
// The answer space of the knowledge: its questions with their answers, its conclusions with
// the values their frames conclude, and every record of answers, enumerated and run through
// the inference. WHY, what-if, the sensitivity summary, the trace and the decision tables
// all work over this, not over the named members of the record, so that they follow the
// knowledge wherever it comes from.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/inference.h"
#include "app/knowledge.h"

namespace bpconsult {

// A place of the record that a frame reads: an asked question, or a derived conclusion,
// each by its position in the knowledge's order.
struct RecordSlot {
  bool derived = false;
  std::size_t index = 0;
  friend bool operator==(const RecordSlot&, const RecordSlot&) = default;
};

// The answers of a consultation as positions: answer k of question q is answers(q)[k].
// A choice left out (none) is a question not yet answered.
using AnswerChoice = std::vector<std::size_t>;
using PartialChoice = std::vector<std::optional<std::size_t>>;

// What the inference made of one record: for each conclusion, the frame that held (its
// number, from 1) and the position of its value among values(c); none where no frame held.
struct Outcome {
  std::vector<std::optional<int>> frames;
  std::vector<std::optional<std::size_t>> values;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

class AnswerSpace {
 public:
  // The knowledge's own frames, or others over the same questions (a test's tables).
  explicit AnswerSpace(std::span<const DrugFrame> frames = frame_table());

  std::size_t question_count() const { return questions_.size(); }
  std::size_t conclusion_count() const { return conclusions_.size(); }
  Word question(std::size_t q) const { return questions_[q].attribute; }
  Word conclusion(std::size_t c) const { return conclusions_[c].attribute; }
  const std::vector<Value>& answers(std::size_t q) const { return questions_[q].values; }
  // The values the frames of a conclusion conclude, in the order of their first frame.
  const std::vector<Value>& values(std::size_t c) const { return conclusions_[c].values; }
  std::span<const DrugFrame> frames() const { return frames_; }
  // The conclusion a frame (from 1) concludes, and the places it reads, in its order.
  std::size_t concludes(int frame) const { return frame_conclusion_[frame - 1]; }
  const std::vector<RecordSlot>& reads(int frame) const { return frame_reads_[frame - 1]; }
  // The values a slot can hold: a question's answers or a conclusion's values.
  const std::vector<Value>& domain(RecordSlot slot) const;
  Word attribute(RecordSlot slot) const;

  // The record of the answers, with every conclusion unset.
  ConsultationAnswers record(const AnswerChoice& choice) const;
  // The record with the conclusions the inference derives for it (unset where none holds).
  ConsultationAnswers derived_record(const AnswerChoice& choice) const;
  // The record run through the inference, with what each search looked at.
  Outcome outcome(const AnswerChoice& choice, InferenceTrace* trace = nullptr) const;
  // The value of a conclusion as the outcome gives it, or none.
  std::optional<Value> value(const Outcome& outcome, std::size_t c) const;
  // The position of an answer among the question's answers; none if it is not one.
  std::optional<std::size_t> answer_index(std::size_t q, const Value& answer) const;

  // Calls visit for every record that keeps the answers given, in order: the first
  // question's answers slowest, each question's answers in table order.
  void for_each_completion(const PartialChoice& given,
                           const std::function<void(const AnswerChoice&)>& visit) const;

 private:
  struct Place {
    Word attribute;
    std::vector<Value> values;
  };
  std::vector<Place> questions_;
  std::vector<Place> conclusions_;
  std::span<const DrugFrame> frames_;
  std::vector<std::size_t> frame_conclusion_;
  std::vector<std::vector<RecordSlot>> frame_reads_;
};

// An answer as the user types it, without its period: low-medium, not low - medium.
std::string typed_text(const Value& value);

}  // namespace bpconsult
