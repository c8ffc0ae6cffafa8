// SPDX-License-Identifier: MIT
#include "app/answer_space.h"

namespace bpconsult {

// Keeps a reference, so the knowledge must outlive this object. The index arithmetic here and
// below relies on the questions being the first attributes and the conclusions following them.
AnswerSpace::AnswerSpace(const Knowledge& knowledge) : knowledge_(knowledge) {
  for (const Attribute& attribute : knowledge.attributes()) {
    std::vector<Value> values;
    for (const AttributeValue& v : attribute.values) values.push_back(v.value);
    domains_.push_back(std::move(values));
  }
  for (const Frame& frame : knowledge.frames()) {
    std::vector<RecordSlot> reads;
    std::vector<std::vector<Value>> allowed;
    for (const Condition& condition : frame.conditions) {
      const bool derived = knowledge.is_conclusion(condition.attribute);
      // With 3 questions, attribute 2 is question 2 and attribute 4 is conclusion 1, all counted
      // from 0.
      reads.push_back(
          {derived, derived ? condition.attribute - question_count() : condition.attribute});
      std::vector<Value> values;
      for (ValueIndex v : condition.allowed)
        values.push_back(knowledge.value(condition.attribute, v));
      allowed.push_back(std::move(values));
    }
    // Both lists grow by one entry per frame, and within a frame by one per condition, so that
    // allowed(frame, k) belongs to reads(frame)[k].
    reads_.push_back(std::move(reads));
    allowed_.push_back(std::move(allowed));
  }
}

std::size_t AnswerSpace::concludes(int frame) const {
  return knowledge_.frames()[frame - 1].conclusion - question_count();
}

const Value& AnswerSpace::frame_value(int frame) const {
  const Frame& f = knowledge_.frames()[frame - 1];
  return knowledge_.value(f.conclusion, f.value);
}

const std::vector<Value>& AnswerSpace::domain(RecordSlot slot) const {
  return slot.derived ? values(slot.index) : answers(slot.index);
}

std::string_view AnswerSpace::attribute(RecordSlot slot) const {
  return slot.derived ? conclusion(slot.index) : question(slot.index);
}

Record AnswerSpace::record(const AnswerChoice& choice) const {
  Record record = knowledge_.new_record();
  // A short choice leaves the questions after it as new_record made them, and positions beyond the
  // last question are ignored.
  for (std::size_t q = 0; q < choice.size() && q < question_count(); ++q) record[q] = choice[q];
  return record;
}

Record AnswerSpace::derived_record(const AnswerChoice& choice) const {
  Record derived = record(choice);
  for (std::size_t c = 0; c < conclusion_count(); ++c) {
    // Each value found goes into the same record, where the frames of later conclusions read it.
    // The first conclusion without a frame ends the loop, and those after it stay unset; outcome,
    // in contrast, goes on to the last one.
    if (!derive_conclusion(knowledge_.frames(), derived, knowledge_.conclusion(c))) break;
  }
  return derived;
}

Outcome AnswerSpace::outcome(const AnswerChoice& choice, InferenceTrace* trace) const {
  Record derived = record(choice);
  Outcome outcome;
  // Sized before the loop, which drops what an earlier run left and keeps the pointers into it
  // valid while the searches fill it.
  if (trace != nullptr) trace->assign(conclusion_count(), {});
  for (std::size_t c = 0; c < conclusion_count(); ++c) {
    SearchTrace* search = trace != nullptr ? &(*trace)[c] : nullptr;
    const AttributeIndex conclusion = knowledge_.conclusion(c);
    outcome.frames.push_back(derive_conclusion(knowledge_.frames(), derived, conclusion, search));
    // Read after the search, which has just set it in the record. An entry is added even when no
    // frame held, so frames and values can be indexed by c.
    outcome.values.push_back(derived[conclusion]);
  }
  return outcome;
}

std::optional<Value> AnswerSpace::value(const Outcome& outcome, std::size_t c) const {
  if (!outcome.values[c]) return std::nullopt;
  return values(c)[*outcome.values[c]];
}

std::optional<std::size_t> AnswerSpace::answer_index(std::size_t q, const Value& answer) const {
  return knowledge_.attribute(q).find(answer.to_term());
}

void AnswerSpace::for_each_completion(const PartialChoice& given,
                                      const std::function<void(const AnswerChoice&)>& visit) const {
  const std::size_t count = question_count();
  AnswerChoice choice(count, 0);
  for (std::size_t q = 0; q < count; ++q) {
    if (q < given.size() && given[q]) choice[q] = *given[q];
  }
  // Counts like an odometer whose given questions are locked. With 2 and 3 answers and nothing
  // given, it visits 00, 01, 02, 10, 11, 12. With every question given, it visits the one record
  // and returns.
  for (;;) {
    visit(choice);
    // The next record: the last open question counts fastest.
    std::size_t q = count;
    for (;;) {
      // Every open question has wrapped back to its first answer, so all records have been
      // visited.
      if (q == 0) return;
      --q;
      if (q < given.size() && given[q]) continue;
      // Stops at the first question that still has a next answer; one that has run out restarts at
      // 0 and carries to the question before it.
      if (++choice[q] < answers(q).size()) break;
      choice[q] = 0;
    }
  }
}

}  // namespace bpconsult
