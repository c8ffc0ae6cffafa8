// SPDX-License-Identifier: MIT
// The trace of a record (--trace): every frame that each search tries, with every condition
// it evaluates, for a record whose answers may stop short of the last question. A condition
// on an answer not yet given is open; a frame whose conditions all hold but for open ones
// stops the search there, and the frames that can still hold are found by enumeration.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/answer_space.h"

namespace bpconsult {

enum class Verdict { kHolds, kFails, kOpen };

struct ConditionStep {
  RecordSlot slot;
  std::optional<Value> value;  // none when not yet known
  std::span<const Value> allowed;
  Verdict verdict = Verdict::kOpen;
};

struct FrameStep {
  int frame = 0;
  std::vector<ConditionStep> conditions;  // up to the first that fails
  Verdict verdict = Verdict::kOpen;       // holds, fails, or open
};

struct ConclusionTrace {
  std::vector<FrameStep> frames;
  std::optional<int> held;
  std::optional<Value> value;
  // When the search stopped at an open frame: the frames that can still hold.
  std::vector<int> possible;
};

[[nodiscard]] std::vector<ConclusionTrace> trace_record(const AnswerSpace& space,
                                                        const PartialChoice& given);

// The trace as text, Shift-JIS, LF line ends.
[[nodiscard]] std::string trace_text(const AnswerSpace& space, const PartialChoice& given);

// What --trace prints for its argument (the answers as the answer reader reads them, joined
// by commas, the period optional): the trace; or, refused, for an answer that is not one of
// its question's the answers valid in its place, and for a syntax error the reader's report
// with the place marked. Shift-JIS, LF line ends.
struct TraceAnswer {
  std::string text;
  bool refused = false;
};
[[nodiscard]] TraceAnswer trace_answers(std::string_view argument);

}  // namespace bpconsult
