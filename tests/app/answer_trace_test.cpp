// SPDX-License-Identifier: MIT
#include "app/answer_trace.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "console/term/term_writer.h"
#include "support/brute_force.h"
#include "support/process.h"
#include "support/sjis.h"

namespace bpconsult {
namespace {

using testing::GridPrefix;

PartialChoice choice_of(const AnswerSpace& space, const GridPrefix& given) {
  PartialChoice choice(space.question_count());
  for (std::size_t q = 0; q < 4; ++q) {
    if (given[q]) choice[q] = space.answer_index(q, testing::typed_value(*given[q]));
  }
  return choice;
}

// For every prefix of answers, each search against the brute force: it tries its
// conclusion's frames in table order up to where it stops; no frame it rules out holds in any
// record that keeps the answers; a frame it finds holding is the only one that can; and where
// it stops at an open frame, that is the first that can still hold and the frames it lists
// are those that can.
TEST(AnswerTrace, EveryPrefixAgainstTheBruteForce) {
  const AnswerSpace space(built_in_knowledge());
  const int first_frames[] = {1, 12};
  for (const GridPrefix& prefix : testing::all_prefixes()) {
    SCOPED_TRACE(testing::prefix_name(prefix));
    const std::vector<ConclusionTrace> traces = trace_record(space, choice_of(space, prefix));
    ASSERT_EQ(traces.size(), 2U);
    for (std::size_t c = 0; c < 2; ++c) {
      SCOPED_TRACE("conclusion " + std::to_string(c));
      const std::set<int> possible = testing::grid_frames(prefix, c);
      const ConclusionTrace& trace = traces[c];
      ASSERT_FALSE(trace.frames.empty());
      for (std::size_t i = 0; i < trace.frames.size(); ++i) {
        const FrameStep& step = trace.frames[i];
        EXPECT_EQ(step.frame, first_frames[c] + static_cast<int>(i));
        if (i + 1 < trace.frames.size()) {
          EXPECT_EQ(step.verdict, Verdict::kFails);
        }
        if (step.verdict == Verdict::kFails) {
          EXPECT_EQ(possible.count(step.frame), 0U);
        }
      }
      const FrameStep& last = trace.frames.back();
      if (trace.held) {
        EXPECT_EQ(last.verdict, Verdict::kHolds);
        EXPECT_EQ(possible, std::set<int>{*trace.held});
        EXPECT_EQ(*trace.held, last.frame);
      } else {
        ASSERT_EQ(last.verdict, Verdict::kOpen);
        EXPECT_EQ(last.frame, *possible.begin());
        EXPECT_EQ(std::set<int>(trace.possible.begin(), trace.possible.end()), possible);
      }
      if (!prefix[3] || !prefix[0]) continue;
      // With every answer given, each search ends at the grid's frame.
      const testing::GridResult expected =
          testing::grid({*prefix[0], *prefix[1], *prefix[2], *prefix[3]});
      EXPECT_EQ(trace.held, std::optional<int>(expected.frame(c)));
    }
  }
}

// The text of a short trace, whole: with effect up, frame 6 holds however the two open
// answers go, and the second search stops at the first frame the side effects decide.
TEST(AnswerTrace, TextOfAPrefix) {
  const TraceAnswer answer = trace_answers(built_in_knowledge(), "up");
  EXPECT_FALSE(answer.refused);
  std::string expected =
      "調べる答え：効果 = up，回復 = （未回答），体力 = （未回答），副作用 = （未回答）\n\n■ "
      "投薬の段階\n";
  const char* const stages[] = {"第１段階（穏やか）", "medium", "medium", "第３段階（積極的）",
                                "第３段階（積極的）"};
  for (int frame = 1; frame <= 5; ++frame) {
    expected += "枠 " + std::to_string(frame) + "  投薬の段階 = " + stages[frame - 1] +
                "\n    効果 = up ∈ [down] → ×\n";
  }
  expected +=
      "枠 6  投薬の段階 = 第１段階（穏やか）\n"
      "    効果 = up ∈ [up] → ○\n"
      "    回復 = （未回答） ∈ [up, unch, down] → ○\n"
      "    体力 = （未回答） ∈ [up, unch, down] → ○\n"
      "    ◎ 成り立ちました：投薬の段階 = 第１段階（穏やか）\n"
      "\n■ 投薬の方向\n"
      "枠12  投薬の方向 = 第一選択の薬から選ぶ\n"
      "    副作用 = （未回答） ∈ [low] → ？\n"
      "    投薬の段階 = 第１段階（穏やか） ∈ [medium, 第３段階（積極的）] → ×\n"
      "枠13  投薬の方向 = 第一選択の薬を慎重に選ぶ\n"
      "    副作用 = （未回答） ∈ [low] → ？\n"
      "    投薬の段階 = 第１段階（穏やか） ∈ [第１段階（穏やか）] → ○\n"
      "    ？ 未回答の答え次第です。ここから先に成り立ちうる枠：枠13・15・16・17\n"
      "\n"
      "結論：投薬の段階 = 第１段階（穏やか）　枠 6\n"
      "結論：投薬の方向 = （未回答）　まだ決まりません\n";
  EXPECT_EQ(testing::utf8(answer.text), expected);
}

// The program with --trace, as a process: the trace on standard output in the locale's
// character set and exit 0; a wrong answer with the answers valid in its place, a syntax
// error with the reader's report, and too many answers, on standard error with exit 2.
TEST(AnswerTrace, Process) {
  struct Case {
    const char* answers;
    int exit_code;
    const char* out_starts;
    const char* err_starts;
  };
  const Case cases[] = {
      {"unch, up, unch, medium-high", 0,
       "調べる答え：効果 = unch，回復 = up，体力 = unch，副作用 = medium-high\n", ""},
      {"'-'(low,medium)", 2, "",
       "受け付けられない回答です：効果 = low - medium\nここで受け付ける答え：\n    up.  "
       "効果が上がると思う\n"},
      {"up, down, up, '-'(low,medium).", 0,
       "調べる答え：効果 = up，回復 = down，体力 = up，副作用 = low-medium\n", ""},
      {"up, (unch", 2, "", "ERR 9 "},
      {"up, up, up, low, low", 2, "", "答えが多すぎます。質問の数：4\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    testing::ProcessOptions options;
    const testing::ProcessResult result =
        testing::run_process({"/usr/bin/env", "-u", "LANG", "-u", "LANGUAGE", "LC_ALL=C.UTF-8",
                              testing::program_path(), "--trace", c.answers},
                             options);
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exit_code, c.exit_code);
    EXPECT_EQ(result.out.substr(0, std::string(c.out_starts).size()), c.out_starts);
    EXPECT_EQ(result.err.substr(0, std::string(c.err_starts).size()), c.err_starts);
    EXPECT_EQ(result.out.empty(), c.exit_code != 0);
  }
}

}  // namespace
}  // namespace bpconsult
