// SPDX-License-Identifier: MIT
#include "app/question_purpose.h"

#include <algorithm>
#include <set>

namespace bpconsult {
namespace {

// The first conclusion with a frame that reads the slot.
std::optional<std::size_t> reader_of(const AnswerSpace& space, RecordSlot slot) {
  // Conclusions are the outer loop, so the lowest conclusion wins, not the earliest frame: if
  // frame 1 gives conclusion 1, frame 2 gives conclusion 0 and both read the slot, the result is
  // 0.
  for (std::size_t c = 0; c < space.conclusion_count(); ++c) {
    for (std::size_t i = 0; i < space.frames().size(); ++i) {
      // Frame numbers count from 1, positions in frames() from 0.
      const int frame = static_cast<int>(i + 1);
      if (space.concludes(frame) != c) continue;
      const std::vector<RecordSlot>& reads = space.reads(frame);
      if (std::find(reads.begin(), reads.end(), slot) != reads.end()) return c;
    }
  }
  return std::nullopt;
}

// The frames of conclusion c that hold in some record keeping the answers given.
std::vector<int> possible_frames(const AnswerSpace& space, const PartialChoice& given,
                                 std::size_t c) {
  // Many records give the same frame; the set keeps it once and puts the numbers in ascending
  // order.
  std::set<int> frames;
  space.for_each_completion(given, [&](const AnswerChoice& choice) {
    if (const std::optional<int> frame = space.outcome(choice).frames[c]) frames.insert(*frame);
  });
  return {frames.begin(), frames.end()};
}

// True when, in every record keeping the answers given, another answer to question j leaves
// the frame that holds for conclusion c as it is.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): question then conclusion, as named
bool never_changes(const AnswerSpace& space, const PartialChoice& given, std::size_t j,
                   std::size_t c) {
  bool changes = false;
  space.for_each_completion(given, [&](const AnswerChoice& choice) {
    // One change settles the result, so the remaining records are passed over without computing
    // outcomes.
    if (changes) return;
    const std::optional<int> frame = space.outcome(choice).frames[c];
    AnswerChoice other = choice;
    for (std::size_t a = 0; a < space.answers(j).size() && !changes; ++a) {
      other[j] = a;
      // Optionals are compared, so going from a frame to none, or back, counts as a change.
      changes = space.outcome(other).frames[c] != frame;
    }
  });
  return !changes;
}

}  // namespace

std::vector<std::size_t> questions_behind(const AnswerSpace& space, std::size_t c) {
  std::set<std::size_t> questions;
  std::vector<std::size_t> pending{c};
  // A conclusion enters pending once, when it is first put in seen, so shared or circular reads
  // cannot repeat the work or keep the loop going.
  std::set<std::size_t> seen{c};
  while (!pending.empty()) {
    const std::size_t next = pending.back();
    pending.pop_back();
    for (std::size_t i = 0; i < space.frames().size(); ++i) {
      const int frame = static_cast<int>(i + 1);
      if (space.concludes(frame) != next) continue;
      for (const RecordSlot& slot : space.reads(frame)) {
        if (!slot.derived) {
          // The index is a question number here, but a conclusion number when the slot is derived.
          questions.insert(slot.index);
        } else if (seen.insert(slot.index).second) {
          pending.push_back(slot.index);
        }
      }
    }
  }
  return {questions.begin(), questions.end()};
}

std::optional<QuestionPurpose> question_purpose(const AnswerSpace& space,
                                                const PartialChoice& given, std::size_t q,
                                                int level) {
  RecordSlot slot{false, q};
  std::optional<std::size_t> below;
  std::optional<std::size_t> conclusion = reader_of(space, slot);
  // Each step makes the conclusion found the slot to look for. If conclusion 0 reads q and
  // conclusion 1 reads conclusion 0, level 1 ends with below = 0, slot = conclusion 0 and
  // conclusion = 1. The loop stops early when the chain ends.
  for (int up = 0; up < level && conclusion; ++up) {
    below = conclusion;
    slot = RecordSlot{true, *conclusion};
    conclusion = reader_of(space, slot);
  }
  if (!conclusion) return std::nullopt;
  QuestionPurpose purpose;
  purpose.conclusion = *conclusion;
  purpose.below = below;
  PartialChoice open = given;
  // The answers given may be fewer than the questions; this makes room for every index used below.
  open.resize(space.question_count());
  // Any answer already given to q is dropped, so that the frames and the need are judged over all
  // its answers.
  open[q].reset();
  purpose.possible = possible_frames(space, open, *conclusion);
  for (int frame : purpose.possible) {
    const std::vector<RecordSlot>& reads = space.reads(frame);
    // After the climb, slot is q itself at level 0 and the conclusion below at higher levels.
    if (std::find(reads.begin(), reads.end(), slot) != reads.end()) {
      purpose.reading.push_back(frame);
    }
  }
  purpose.needed = !never_changes(space, open, q, *conclusion);
  const std::vector<std::size_t> behind = questions_behind(space, *conclusion);
  for (std::size_t a = 0; a < space.answers(q).size(); ++a) {
    AnswerOutlook outlook;
    outlook.answer = a;
    PartialChoice with = open;
    with[q] = a;
    outlook.frames = possible_frames(space, with, *conclusion);
    for (std::size_t j : behind) {
      // Questions with an answer are left out, and so is q, which has just been given one in this
      // copy.
      if (!with[j] && never_changes(space, with, j, *conclusion)) outlook.unused.push_back(j);
    }
    purpose.answers.push_back(std::move(outlook));
  }
  return purpose;
}

}  // namespace bpconsult
