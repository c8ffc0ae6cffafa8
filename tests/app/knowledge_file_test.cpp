// SPDX-License-Identifier: MIT
// A knowledge file: the built-in knowledge written as terms and read back, the character set
// of a file, and the program run on a file's knowledge as a process.
#include "app/knowledge_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/built_in_knowledge.h"
#include "app/inference.h"
#include "app/knowledge_terms.h"
#include "support/process.h"
#include "support/sjis.h"

namespace bpconsult {
namespace {

using testing::sjis;
using testing::utf8;

// The terms read back are the built-in knowledge, and are written again the same; a frame
// moved or a text changed is another knowledge.
TEST(KnowledgeFile, TermsReadBackAsTheSameKnowledge) {
  const std::string terms = knowledge_terms(built_in_knowledge());
  const KnowledgeReading reading = read_knowledge(terms, "terms");
  EXPECT_EQ(reading.messages, "");
  // The built-in knowledge fits the explanation screen too.
  EXPECT_EQ(read_knowledge(terms, "terms", {.explain = true}).messages, "");
  ASSERT_TRUE(reading.knowledge.has_value());
  EXPECT_TRUE(*reading.knowledge == built_in_knowledge());
  EXPECT_EQ(knowledge_terms(*reading.knowledge), terms);

  const std::string frame_5 =
      "frame(" + sjis("投薬の段階 = 第３段階（積極的）, [効果 = [down], 回復 = [up]");
  const std::size_t at = terms.find(frame_5);
  ASSERT_NE(at, std::string::npos);
  const std::size_t end = terms.find('\n', at) + 1;
  std::string moved = terms;
  moved.erase(at, end - at);
  moved.insert(terms.find("frame("), terms.substr(at, end - at));
  const KnowledgeReading reordered = read_knowledge(moved, "moved");
  ASSERT_TRUE(reordered.knowledge.has_value());
  EXPECT_FALSE(*reordered.knowledge == built_in_knowledge());
  std::string changed = terms;
  changed.replace(changed.find(sjis("変わらないと思う")), 4, "xxxx");
  const KnowledgeReading described = read_knowledge(changed, "changed");
  ASSERT_TRUE(described.knowledge.has_value());
  EXPECT_FALSE(*described.knowledge == built_in_knowledge());
}

// Well-formed UTF-8 (with or without its byte order mark) is converted; anything else is
// Shift-JIS as it is. A UTF-8 character with no Shift-JIS form is an error at its place.
TEST(KnowledgeFile, CharacterSetOfTheFile) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string sjis;      // the text the reader gets
    std::string messages;  // as UTF-8
  };
  const std::string clause = "question(効果, '効果は？').\n";
  const Case cases[] = {
      {"ASCII", "question(a, 'b').\n", "question(a, 'b').\n", ""},
      {"UTF-8", clause, sjis(clause), ""},
      {"UTF-8 with its byte order mark", "\xEF\xBB\xBF" + clause, sjis(clause), ""},
      {"Shift-JIS", sjis(clause), sjis(clause), ""},
      {"UTF-8 outside code page 932", "% 😀\nanswer(効果, x, '少ないé多い').\n",
       "% ?\nanswer(" + sjis("効果") + ", x, '" + sjis("少ない") + "?" + sjis("多い") + "').\n",
       "f:1:3: エラー: この文字はシフトJIS（CP932）にありません\n% ?\n  ^\n"
       "f:2:19: エラー: この文字はシフトJIS（CP932）にありません\n"
       "answer(効果, x, '少ない?多い').\n                       ^\n"},
      {"malformed UTF-8 after the mark", "\xEF\xBB\xBFq(\xC3).\n", "q(?).\n",
       "f:1:3: エラー: この文字はシフトJIS（CP932）にありません\nq(?).\n  ^\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const KnowledgeText text = knowledge_text(c.bytes, "f", Language::kJapanese);
    EXPECT_EQ(text.sjis, c.sjis);
    EXPECT_EQ(utf8(text.messages), c.messages);
  }
}

// The sample of the package's examples: one frame widened and moved first, which four frames
// after it can no longer follow; a consultation they decided now gets the moved frame's value.
TEST(KnowledgeFile, SampleWhereTheOrderMatters) {
  const std::string path = std::string(BPCONSULT_SOURCE_DIR) + "/docs/examples/order_matters.txt";
  const KnowledgeReading reading =
      read_knowledge_file(path, {.language = Language::kEnglish, .explain = true});
  ASSERT_TRUE(reading.knowledge.has_value()) << reading.messages;
  std::string expected;
  for (int frame = 2; frame <= 5; ++frame) {
    expected += "frame " + std::to_string(frame) + " never holds: for every record it covers, " +
                "frame 1 holds first\n";
  }
  std::string warnings;
  for (std::size_t at = reading.messages.find("frame "); at != std::string::npos;
       at = reading.messages.find("frame ", at + 1)) {
    if (at > 0 && reading.messages[at - 2] != ':') continue;  // only the message texts
    warnings += reading.messages.substr(at, reading.messages.find('\n', at) + 1 - at);
  }
  EXPECT_EQ(warnings, expected);
  const Knowledge& knowledge = *reading.knowledge;
  Record record = knowledge.new_record();
  const auto answer = [&](AttributeIndex q, const char* typed) {
    record[q] = knowledge.attribute(q).find(Term::word(typed));
  };
  answer(0, "down");
  answer(1, "down");
  answer(2, "up");
  answer(3, "low");
  InferenceTrace trace;
  ASSERT_TRUE(derive_conclusions(knowledge, record, &trace));
  EXPECT_EQ(trace[0].back().frame, 1);
  EXPECT_EQ(knowledge.attribute(4).values[*record[4]].short_text, sjis("第３段階"));
}

class KnowledgeFileProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = testing::make_temporary_directory("bpconsult-knowledge-");
    ASSERT_FALSE(directory_.empty());
  }
  void TearDown() override {
    for (const std::string& path : files_) std::remove(path.c_str());
    std::remove(directory_.c_str());
  }
  std::string file(const std::string& name, const std::string& bytes) {
    const std::string path = directory_ + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    files_.push_back(path);
    return path;
  }
  static testing::ProcessResult run(const std::vector<std::string>& arguments,
                                    const std::string& input = "",
                                    const char* locale = "LC_ALL=C.UTF-8") {
    std::vector<std::string> argv = {"/usr/bin/env", locale, testing::program_path()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    testing::ProcessOptions options;
    options.input = input;
    return testing::run_process(argv, options);
  }

  std::string directory_;
  std::vector<std::string> files_;
};

// A changed knowledge runs: the advice of a value rewritten shows on the result screen and
// in the listing, and the listing shows the frames in the file's order.
TEST_F(KnowledgeFileProgram, RunsOnTheFilesKnowledge) {
  std::string terms = utf8(knowledge_terms(built_in_knowledge()));
  const std::string advice = "　効果が上がると思うなら：";
  const std::size_t at = terms.find(advice);
  ASSERT_NE(at, std::string::npos);
  const std::size_t end = terms.find("'", at);
  terms.replace(at + advice.size(), end - at - advice.size(), "【書き換えた助言】");
  const std::string path = file("changed.txt", terms);
  const testing::ProcessResult listing = run({"--knowledge-file", path, "--knowledge"});
  EXPECT_EQ(listing.exit_code, 0);
  EXPECT_EQ(listing.err, "");
  EXPECT_NE(listing.out.find("【書き換えた助言】"), std::string::npos);
  const testing::ProcessResult consultation =
      run({"--knowledge-file=" + path}, "waup.\nunch.\ndown.\nlow.\n\rwz");
  EXPECT_EQ(consultation.exit_code, 0);
  EXPECT_EQ(consultation.err, "");
  // The screens are Shift-JIS on a redirected output.
  EXPECT_NE(consultation.out.find(sjis("【書き換えた助言】")), std::string::npos);
  const testing::ProcessResult built_in = run({}, "waup.\nunch.\ndown.\nlow.\n\rwz");
  EXPECT_NE(built_in.out.find(sjis(advice)), std::string::npos);
  EXPECT_EQ(built_in.out.find(sjis("【書き換えた助言】")), std::string::npos);
}

// A frame left out: reading warns of the gap, naming the record, and a consultation with that
// record gets the screen that says no frame holds, then the return prompt, instead of the
// echo screen.
TEST_F(KnowledgeFileProgram, GapWarnedAndShownOnItsOwnScreen) {
  std::string terms = utf8(knowledge_terms(built_in_knowledge()));
  const std::string frame_9 =
      "frame(投薬の段階 = 第１段階（穏やか）, [効果 = [unch], 回復 = [unch], 体力 = [up]]).\n";
  const std::size_t at = terms.find(frame_9);
  ASSERT_NE(at, std::string::npos);
  terms.erase(at, frame_9.size());
  // The warning stands at the conclusion's last frame, frame 11.
  const std::string frame_11 =
      "frame(投薬の段階 = medium, [効果 = [unch], 回復 = [up], 体力 = [up]]).";
  const std::size_t last = terms.find(frame_11);
  ASSERT_NE(last, std::string::npos);
  const std::string line =
      std::to_string(1 + std::count(terms.begin(), terms.begin() + static_cast<long>(last), '\n'));
  const std::string path = file("gap.txt", terms);
  const testing::ProcessResult result =
      run({"--knowledge-file", path}, "waunch.\nunch.\nup.\nlow.\n");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.err, path + ":" + line +
                            ":1: warning: no frame of 投薬の段階 holds for the record " +
                            "効果 = unch, 回復 = unch, 体力 = up (a consultation with these " +
                            "answers reaches no conclusion)\n" + frame_11 + "\n^\n");
  EXPECT_NE(result.out.find(sjis("当てはまる枠がありません")), std::string::npos);
  EXPECT_EQ(result.out.find(sjis("入力は下記の通りでした。")), std::string::npos);
  EXPECT_NE(result.out.find(sjis("作業終了 w と英１文字入力 MENU 戻り")), std::string::npos);
}

// A file that cannot be used ends the run with exit code 2 and one message on standard
// error, before anything is written to standard output; --help does not read the file.
TEST_F(KnowledgeFileProgram, FileThatCannotBeUsed) {
  const std::string missing = directory_ + "/missing.txt";
  const std::string large = file("large.txt", "");
  ASSERT_EQ(::truncate(large.c_str(), static_cast<off_t>(kMaxKnowledgeFileBytes) + 1), 0);
  const std::string exact = file("exact.txt", "%" + std::string(kMaxKnowledgeFileBytes - 1, ' '));
  struct Case {
    std::vector<std::string> arguments;
    const char* locale;
    std::string err;
  };
  const Case cases[] = {
      {{"--knowledge-file", missing},
       "LC_ALL=C.UTF-8",
       missing + ": error: cannot be read (No such file or directory)\n"},
      {{"--knowledge-file", directory_},
       "LC_ALL=C.UTF-8",
       directory_ + ": error: cannot be read (Is a directory)\n"},
      {{"--knowledge-file", large, "--knowledge"},
       "LC_ALL=C.UTF-8",
       large + ": error: the file is too large (at most 16777216 bytes)\n"},
      // Exactly at the limit it is read, and found empty.
      {{"--knowledge-file", exact},
       "LC_ALL=C.UTF-8",
       exact + ": error: there is no question\n" + exact + ": error: there is no conclusion\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const testing::ProcessResult result = run(c.arguments, "", c.locale);
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
  }
  const testing::ProcessResult help = run({"--knowledge-file", missing, "--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_EQ(help.err, "");
}

}  // namespace
}  // namespace bpconsult
