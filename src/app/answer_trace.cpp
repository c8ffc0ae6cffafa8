// SPDX-License-Identifier: MIT
#include "app/answer_trace.h"

#include <algorithm>
#include <set>

#include "app/value_format.h"
#include "app/vocabulary.h"
#include "console/reader/answer_reader.h"
#include "console/screen/output_device.h"
#include "console/screen/screen.h"
#include "console/term/term_writer.h"

namespace bpconsult {
namespace {

using enum Word;

// The argument as the only line of a redirected input.
class ArgumentInput : public InputDevice {
 public:
  explicit ArgumentInput(std::string line) : line_(std::move(line)) {}
  std::optional<std::uint8_t> read_key() override { return std::nullopt; }
  std::optional<std::string> read_line() override {
    // The line is given once. Later calls report the end of the input, so a reader that wants more
    // after an unfinished answer does not get the same line again.
    if (read_) return std::nullopt;
    read_ = true;
    return line_;
  }

 private:
  std::string line_;
  bool read_ = false;
};

// Keeps what the reader writes: its reports of syntax errors.
class KeptOutput : public OutputDevice {
 public:
  void write(std::string_view bytes) override { bytes_ += bytes; }
  void pause(int /*steps*/) override {}
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

std::string shown_value(const std::optional<Value>& value) {
  return value ? typed_text(*value) : std::string(sjis_text(trace_unset));
}

std::string pair_text(std::string_view attribute, const std::optional<Value>& value) {
  return std::string(attribute) + " " + std::string(sjis_text(pair_separator)) + " " +
         shown_value(value);
}

std::string allowed_text(const std::vector<Value>& allowed) {
  std::string shown = "[";
  for (const Value& value : allowed) {
    // The text is just the bracket until the first value is in, so the comma starts with the
    // second; an empty list gives "[]".
    if (shown.size() > 1) shown += ", ";
    shown += typed_text(value);
  }
  return shown + "]";
}

// Lines ended by LF, from the reader's CR LF, without the line end it starts with.
std::string with_line_feeds(const std::string& bytes) {
  std::string lines;
  for (char ch : bytes) {
    // Drops every CR, and an LF only while nothing else has been kept: CR LF a b CR LF becomes
    // "ab" and one LF.
    if (ch != '\r' && (ch != '\n' || !lines.empty())) lines += ch;
  }
  if (!lines.empty() && lines.back() != '\n') lines += '\n';
  return lines;
}

// The answers of a compound joined by commas, in order.
void flatten(const Term& term, std::vector<Term>& answers) {
  // Only the right argument is followed: ','(a, ','(b, c)) gives a, b and c, but ','(','(a, b), c)
  // gives two answers, the first still a compound.
  if (term.kind() == TermKind::kCompound && term.text() == "," && term.arity() == 2) {
    answers.push_back(term.args()[0]);
    flatten(term.args()[1], answers);
  } else {
    answers.push_back(term);
  }
}

}  // namespace

// Walks the frames itself instead of calling the inference, because a record with gaps needs a
// third verdict, open, beside holds and fails. For each conclusion the frames are tried by number
// until one holds or stays open; given may be shorter than the list of questions.
std::vector<ConclusionTrace> trace_record(const AnswerSpace& space, const PartialChoice& given) {
  std::vector<std::optional<Value>> asked(space.question_count());
  for (std::size_t q = 0; q < asked.size() && q < given.size(); ++q) {
    if (given[q]) asked[q] = space.answers(q)[*given[q]];
  }
  // Filled as conclusions are reached, so a frame can read the value of an earlier conclusion; one
  // not yet derived, or left undecided, reads as unknown.
  std::vector<std::optional<Value>> derived(space.conclusion_count());
  std::vector<ConclusionTrace> traces;
  for (std::size_t c = 0; c < space.conclusion_count(); ++c) {
    ConclusionTrace trace;
    for (std::size_t i = 0; i < space.frame_count(); ++i) {
      const int number = static_cast<int>(i + 1);
      if (space.concludes(number) != c) continue;
      // Starts as holding, so a frame without conditions holds.
      FrameStep step{.frame = number, .conditions = {}, .verdict = Verdict::kHolds};
      const std::vector<RecordSlot>& reads = space.reads(number);
      for (std::size_t k = 0; k < reads.size(); ++k) {
        const std::optional<Value>& value =
            reads[k].derived ? derived[reads[k].index] : asked[reads[k].index];
        const std::vector<Value>& allowed = space.allowed(number, k);
        const auto allows = [&allowed](const Value& v) {
          return std::find(allowed.begin(), allowed.end(), v) != allowed.end();
        };
        // A value not yet known is open, unless every value it can take is allowed.
        const std::vector<Value>& domain = space.domain(reads[k]);
        // With the domain low, medium, high and no value known, a condition allowing low and high
        // is open, while one allowing all three already holds, since no answer could make it fail.
        Verdict verdict = Verdict::kOpen;
        if (value) {
          verdict = allows(*value) ? Verdict::kHolds : Verdict::kFails;
        } else if (std::all_of(domain.begin(), domain.end(), allows)) {
          verdict = Verdict::kHolds;
        }
        // Recorded before the verdict is acted on, so the condition that fails is the last one
        // listed for its frame.
        step.conditions.push_back({reads[k], value, allowed, verdict});
        // One failed condition refuses the frame whatever the open ones turn out to be, so it
        // overrides an earlier open verdict and ends the frame.
        if (verdict == Verdict::kFails) {
          step.verdict = Verdict::kFails;
          break;
        }
        // The loop goes on after an open condition, because a later one may still fail and settle
        // the frame.
        if (verdict == Verdict::kOpen) step.verdict = Verdict::kOpen;
      }
      trace.frames.push_back(step);
      if (step.verdict == Verdict::kHolds) {
        trace.held = number;
        trace.value = space.frame_value(number);
        // Later conclusions read this value through their derived slots.
        derived[c] = space.frame_value(number);
        break;
      }
      if (step.verdict == Verdict::kOpen) {
        // Whether a later frame gets its turn depends on this one, so the walk stops here.
        // Instead, every completion of the given answers is run through the full inference, and
        // the frames that hold for this conclusion are collected, each once and in ascending
        // order. Two open questions with 3 answers each mean 9 runs. The set stays empty if no
        // completion makes a frame hold.
        std::set<int> possible;
        space.for_each_completion(given, [&](const AnswerChoice& choice) {
          if (const std::optional<int> f = space.outcome(choice).frames[c]) possible.insert(*f);
        });
        trace.possible.assign(possible.begin(), possible.end());
        break;
      }
    }
    traces.push_back(std::move(trace));
  }
  return traces;
}

// Writes three parts: the record, the steps of each conclusion, and a closing line for each
// conclusion. Questions beyond the end of given are shown as unset.
std::string trace_text(const AnswerSpace& space, const PartialChoice& given) {
  std::string out = std::string(sjis_text(trace_record_lead));
  for (std::size_t q = 0; q < space.question_count(); ++q) {
    if (q > 0) out += sjis_text(trace_separator);
    std::optional<Value> value;
    if (q < given.size() && given[q]) value = space.answers(q)[*given[q]];
    out += pair_text(space.question(q), value);
  }
  out += "\n";
  const std::vector<ConclusionTrace> traces = trace_record(space, given);
  for (std::size_t c = 0; c < traces.size(); ++c) {
    out.append("\n").append(sjis_text(trace_heading_mark)).append(" ");
    out.append(space.conclusion(c)).append("\n");
    for (const FrameStep& step : traces[c].frames) {
      const Value& concluded = space.frame_value(step.frame);
      out +=
          aligned_frame_name(step.frame) + "  " + pair_text(space.conclusion(c), concluded) + "\n";
      for (const ConditionStep& condition : step.conditions) {
        // A failed frame gets no closing line of its own; the mark on its last condition shows why
        // it was passed over.
        const Word mark = condition.verdict == Verdict::kHolds   ? trace_holds_mark
                          : condition.verdict == Verdict::kFails ? explain_failed_mark
                                                                 : trace_open_mark;
        out += "    " + pair_text(space.attribute(condition.slot), condition.value) + " " +
               std::string(sjis_text(trace_member)) + " " + allowed_text(condition.allowed) + " " +
               std::string(sjis_text(trace_arrow)) + " " + std::string(sjis_text(mark)) + "\n";
      }
      if (step.verdict == Verdict::kHolds) {
        out += "    " + std::string(sjis_text(trace_held)) +
               pair_text(space.conclusion(c), concluded) + "\n";
      } else if (step.verdict == Verdict::kOpen && !traces[c].possible.empty()) {
        out += "    " + std::string(sjis_text(trace_open)) + frame_list(traces[c].possible) + "\n";
      }
    }
    // Covers a conclusion whose frames all failed as well as one left open for which no completion
    // finds a frame.
    if (!traces[c].held && traces[c].possible.empty()) {
      out += "    " + std::string(sjis_text(trace_no_frame)) + "\n";
    }
  }
  out += "\n";
  for (std::size_t c = 0; c < traces.size(); ++c) {
    out += std::string(sjis_text(trace_conclusion_lead)) +
           pair_text(space.conclusion(c), traces[c].value);
    out += sjis_text(explain_record_separator);
    // A held frame is named, several or single possible ones count as undecided, and otherwise no
    // frame applies. In the last two cases the value in the line above is shown as unset.
    if (traces[c].held) {
      out += aligned_frame_name(traces[c].held.value());
    } else if (!traces[c].possible.empty()) {
      out += sjis_text(trace_undecided);
    } else {
      out += sjis_text(trace_no_frame);
    }
    out += "\n";
  }
  return out;
}

// The flag returned with the text is true when the argument is refused, the text then being the
// report, and false when it is a trace.
TraceAnswer trace_answers(const Knowledge& knowledge, std::string_view argument) {
  std::string line(argument);
  const std::size_t last = line.find_last_not_of(" \t");
  std::vector<Term> answers;  // none for a blank argument: the trace before any answer
  if (last != std::string::npos) {
    // The final period may be left out: "low, high" and "low, high." read alike. The test looks at
    // the last character that is not blank, so trailing spaces do not lead to a second period.
    if (line[last] != '.') line += '.';
    ArgumentInput input(line);
    KeptOutput kept;
    Screen screen(kept);
    AnswerReader reader(input, screen);
    const std::optional<Term> read = reader.try_read_answer();
    // What the reader wrote while failing becomes the report.
    if (!read) return {with_line_feeds(kept.bytes()), true};
    flatten(*read, answers);
  }
  const AnswerSpace space(knowledge);
  // Fewer answers than questions are accepted and leave the rest open. More are refused here,
  // before the loop below uses each answer's position as a question number.
  if (answers.size() > space.question_count()) {
    return {std::string(sjis_text(trace_too_many)) + std::to_string(space.question_count()) + "\n",
            true};
  }
  PartialChoice given(space.question_count());
  for (std::size_t q = 0; q < answers.size(); ++q) {
    for (std::size_t a = 0; a < space.answers(q).size(); ++a) {
      // Answers are matched by position, the first against the first question. One that contains a
      // variable matches no value and is reported as wrong.
      if (answers[q].is_ground() && answers[q] == space.answers(q)[a].to_term()) given[q] = a;
    }
    if (given[q]) continue;
    // The first answer that does not fit ends the call, with the question's valid answers and
    // their descriptions listed below it; answers after it are not checked.
    std::string out = std::string(sjis_text(trace_wrong_answer)) + std::string(space.question(q)) +
                      " " + std::string(sjis_text(pair_separator)) + " " + term_text(answers[q]) +
                      "\n" + std::string(sjis_text(trace_valid_answers)) + "\n";
    for (const AttributeValue& valid : knowledge.attribute(q).values) {
      out += "    " + typed_text(valid.value) + std::string(sjis_text(valid_answer_suffix)) + "  " +
             valid.description + "\n";
    }
    return {out, true};
  }
  return {trace_text(space, given), false};
}

}  // namespace bpconsult
