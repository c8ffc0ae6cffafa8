// SPDX-License-Identifier: MIT
// The answer space of a knowledge: its questions with their answers, its conclusions with
// their values, and every record of answers, enumerated and run through the inference. WHY,
// what-if, the sensitivity summary, the trace and the decision tables all work over this, so
// that they work on a file's knowledge as on the built-in one.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/inference.h"
#include "app/knowledge.h"

namespace bpconsult {

// A place of the record that a frame reads: an asked question, or a derived conclusion,
// each by its position among the questions or among the conclusions.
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
  explicit AnswerSpace(const Knowledge& knowledge);

  const Knowledge& knowledge() const { return knowledge_; }
  std::size_t question_count() const { return knowledge_.question_count(); }
  std::size_t conclusion_count() const { return knowledge_.conclusion_count(); }
  std::string_view question(std::size_t q) const { return knowledge_.attribute(q).name; }
  std::string_view conclusion(std::size_t c) const {
    return knowledge_.attribute(knowledge_.conclusion(c)).name;
  }
  const std::vector<Value>& answers(std::size_t q) const { return domains_[q]; }
  const std::vector<Value>& values(std::size_t c) const { return domains_[question_count() + c]; }

  std::size_t frame_count() const { return knowledge_.frames().size(); }
  // The conclusion a frame (from 1) concludes, the value it concludes, the places it reads
  // in its order, and the values condition k allows.
  std::size_t concludes(int frame) const;
  const Value& frame_value(int frame) const;
  const std::vector<RecordSlot>& reads(int frame) const { return reads_[frame - 1]; }
  const std::vector<Value>& allowed(int frame, std::size_t k) const {
    return allowed_[frame - 1][k];
  }
  // The values a slot can hold, and its name.
  const std::vector<Value>& domain(RecordSlot slot) const;
  std::string_view attribute(RecordSlot slot) const;

  // The record of the answers, with every conclusion unset.
  Record record(const AnswerChoice& choice) const;
  // The record with the conclusions the inference derives for it (unset where none holds).
  Record derived_record(const AnswerChoice& choice) const;
  // The record run through the inference, with what each search looked at.
  Outcome outcome(const AnswerChoice& choice, InferenceTrace* trace = nullptr) const;
  std::optional<Value> value(const Outcome& outcome, std::size_t c) const;
  // The position of an answer among the question's answers; none if it is not one.
  std::optional<std::size_t> answer_index(std::size_t q, const Value& answer) const;

  // Calls visit for every record that keeps the answers given, in order: the first
  // question's answers slowest, each question's answers in their order.
  void for_each_completion(const PartialChoice& given,
                           const std::function<void(const AnswerChoice&)>& visit) const;

 private:
  const Knowledge& knowledge_;
  std::vector<std::vector<Value>> domains_;  // by attribute
  std::vector<std::vector<RecordSlot>> reads_;
  std::vector<std::vector<std::vector<Value>>> allowed_;
};

}  // namespace bpconsult
