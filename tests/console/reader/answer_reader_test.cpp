// SPDX-License-Identifier: MIT
#include "console/reader/answer_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "console/reader/tokenizer.h"
#include "console/term/term_writer.h"
#include "console/terminal/program_exit.h"
#include "support/recording_output.h"
#include "support/scripted_input.h"
#include "support/sjis.h"

namespace bpconsult {
namespace {

using testing::RecordingOutput;
using testing::ScriptedInput;
using testing::sjis;

// The messages as the reader must write them, in Shift-JIS.
const std::string kMessage[11] = {
    "",
    sjis("ERR 1 オペレータの用法に誤りがあります"),
    sjis("ERR 2 アトム又は変数名が長すぎます"),
    sjis("ERR 3 リストの文法に誤りがあります"),
    sjis("ERR 4 データベース参照トークンに誤りがあります"),
    sjis("ERR 5 右のスニップ !] が抜けています"),
    sjis("ERR 6 句読文字が不適切です"),
    sjis("ERR 7 オペレータの優先順位に誤りがあります"),
    sjis("ERR 8 右の大カッコが欠けています"),
    sjis("ERR 9 右のカッコが欠けています"),
    sjis("ERR 10 数値表現が不適切です"),
};

// The lines, each with its LF, then the keys.
std::string script(const std::vector<std::string>& lines, const std::string& keys) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\n";
  return bytes + keys;
}

// A reader over scripted lines and keys, writing into a recording.
struct Harness {
  explicit Harness(const std::vector<std::string>& lines, const std::string& keys = {})
      : input(script(lines, keys)) {}

  std::string answer_text() {
    std::optional<Term> answer = reader.try_read_answer();
    return answer ? term_text(*answer) : "<end of input>";
  }

  ScriptedInput input;
  RecordingOutput output;
  Screen screen{output};
  AnswerReader reader{input, screen};
};

// up. and Return: the word up; the CR LF of the line are consumed, so the next key comes
// from the device. One LF is written after the fetched line.
TEST(AnswerReader, AnswerConsumesItsLine) {
  Harness h({"up."}, "w");
  Term answer = h.reader.read_answer();
  EXPECT_EQ(answer, Term::word("up"));
  EXPECT_EQ(h.reader.read_key(), 'w');
  EXPECT_EQ(h.output.bytes(), "\n");
  EXPECT_EQ(h.input.key_reads(), 1);
}

// up. down. on one line: after up, the rest of the line is delivered key by key without
// waiting for the device, CR and LF included.
TEST(AnswerReader, KeysTypedAheadComeFromTheBuffer) {
  Harness h({"up. down."}, "z");
  EXPECT_EQ(h.reader.read_answer(), Term::word("up"));
  std::vector<int> keys;
  for (int i = 0; i < 8; ++i) keys.push_back(h.reader.read_key());
  EXPECT_EQ(keys, (std::vector<int>{100, 111, 119, 110, 46, 13, 10, 'z'}));
  EXPECT_EQ(h.input.key_reads(), 1);
}

// The rest of a line also goes to the next answer.
TEST(AnswerReader, TwoAnswersOnOneLine) {
  Harness h({"up. low-medium."});
  EXPECT_EQ(h.answer_text(), "up");
  EXPECT_EQ(h.answer_text(), "low - medium");
  EXPECT_EQ(h.input.line_reads(), 1);
}

// An answer without its period continues on the next line, without a prompt; each fetched
// line is followed by one LF.
TEST(AnswerReader, AnswerContinuesOnTheNextLine) {
  Harness h({"up", "", "."});
  EXPECT_EQ(h.answer_text(), "up");
  EXPECT_EQ(h.output.bytes(), "\n\n\n");
}

// The answers of a consultation and the other kinds of value.
TEST(AnswerReader, Values) {
  Harness h({"low-medium.", "medium-high.", "Up.", "_.", "'Up'."});
  Term low_medium = h.reader.read_answer();
  EXPECT_EQ(low_medium, Term::compound("-", {Term::word("low"), Term::word("medium")}));
  EXPECT_EQ(h.reader.read_answer(),
            Term::compound("-", {Term::word("medium"), Term::word("high")}));
  EXPECT_EQ(h.reader.read_answer().kind(), TermKind::kVariable);
  EXPECT_EQ(h.reader.read_answer().kind(), TermKind::kVariable);
  EXPECT_EQ(h.reader.read_answer(), Term::word("Up"));
}

// A line of 124 characters reads like any other, and so does a longer one from a
// redirected input.
TEST(AnswerReader, LongLines) {
  std::string name_121(121, 'a');
  std::string line_124 = "'" + name_121 + "'.";
  ASSERT_EQ(line_124.size(), 124u);
  std::string elements;
  for (int i = 0; i < 1000; ++i) elements += "x,";
  elements += "y";
  Harness h({line_124, "[" + elements + "]."});
  EXPECT_EQ(h.reader.read_answer(), Term::word(name_121));
  EXPECT_EQ(h.answer_text(), "[" + elements + "]");
}

// Ctrl+Z as the first input of an answer gives end_of_file (the layout after it goes as
// after an end token); after some tokens it ends the answer.
TEST(AnswerReader, CtrlZ) {
  Harness h({"\x1A", "  \x1A", "up\x1A", "down.\x1A"}, "k");
  EXPECT_EQ(h.reader.read_answer(), Term::end_of_file());
  EXPECT_EQ(h.reader.read_answer(), Term::end_of_file());
  EXPECT_EQ(h.answer_text(), "up");
  EXPECT_EQ(h.answer_text(), "down");
  EXPECT_EQ(h.reader.read_answer(), Term::end_of_file());
  EXPECT_EQ(h.reader.read_key(), 'k');  // the CR LF after the last Ctrl+Z went with it
}

// The two exact reports of the answer syntax, then the automatic re-read.
TEST(AnswerReader, ExactEchoLines) {
  {
    Harness h({".", "up."});
    EXPECT_EQ(h.answer_text(), "up");
    EXPECT_EQ(h.output.bytes(), "\n" + kMessage[1] + "\r\n" + "\x20\x2E\x20\x20\x0D\x0A" + "\n");
  }
  {
    Harness h({"up).", "up."});
    EXPECT_EQ(h.answer_text(), "up");
    EXPECT_EQ(h.output.bytes(), "\n" + kMessage[1] + "\r\n" +
                                    "\x20\x75\x70\x20\x3C\x3C\x29\x3E\x3E\x20\x2E\x20\x20\x0D\x0A" +
                                    "\n");
  }
}

// One case for each error: the message, CR LF and the echo line, then the next answer.
TEST(AnswerReader, EveryError) {
  struct Case {
    std::string line;
    int error;
    std::string echo;
  };
  const Case cases[] = {
      {"up down.", 1, " up <<down>> .  "},
      {"x " + std::string(256, 'n') + " y.", 2, " x <<...>> y .  "},
      {"[a b].", 3, " [ a <<b>> ] .  "},
      {"~12 x.", 4, " <<...>> x .  "},
      {"[!a b!].", 5, " [! a <<b>> !] .  "},
      {",a.", 6, " <<,>> a .  "},
      {"f(:- a).", 7, " f( <<:->> a ) .  "},
      {"{a.", 8, " { a .  "},
      {"(up.", 9, " ( up .  "},
      {"2 + 1e.", 10, " 2 + <<...>> .  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Harness h({c.line, "ok."});
    EXPECT_EQ(h.answer_text(), "ok");
    EXPECT_EQ(h.output.bytes(), "\n" + kMessage[c.error] + "\r\n" + c.echo + "\r\n" + "\n");
  }
}

// The text of each kind of token in the echo line.
TEST(AnswerReader, EchoTexts) {
  struct Case {
    std::string line;
    std::string echo;
  };
  const Case cases[] = {
      {"'A b' 'it''s' x.", " 'A b' <<'it''s'>> x .  "},
      {"'up' '[]' '=..' '!' ';' '' " + sjis("あ") + " x.",
       " up <<[]>> =.. ! ';' '' " + sjis("あ") + " x .  "},
      {"\"ab\" \"\" x.", " [97,98] <<[]>> x .  "},
      {"$s t$ x.", " $s t$ <<x>> .  "},
      {"f(a) X _ 12 #a 2.50 x.", " f( a ) <<X>> _ 12 97 2.50 x .  "},
      {"~0000FFFF [! !] x.", " ~0000FFFF <<[!>> !] x .  "},
      {"a ~1 ~2 b.", " a <<...>> ... b .  "},
      // Quoted wherever the bare name would read back as something else: the end token, a
      // comment, a functor; a backquote doubled, as it starts an escape. A lead byte goes
      // out only with its trail byte (a backquote may be one), however it was written.
      {"'.' '/*' '+/*' '+'(a) 'a``b' x.", " '.' <<'/*'>> +/* '+'( a ) 'a``b' x .  "},
      {"'\x82\xA0' '\x82\x1B' '\x82`' '`130 `96 ' x.",
       " \x82\xA0 <<'`130 `27 '>> \x82` \x82` x .  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Harness h({c.line, "ok."});
    EXPECT_EQ(h.answer_text(), "ok");
    std::string bytes = h.output.bytes();
    std::size_t echo_start = bytes.find("\r\n") + 2;
    EXPECT_EQ(bytes.substr(echo_start), c.echo + "\r\n" + "\n");
  }
}

// An error found while forming a token writes its message at once; the rest of the answer
// is read (here from the next line) before the echo line.
TEST(AnswerReader, FaultyTokenSkipsToTheEndToken) {
  Harness h({"~1", "a b.", "ok."});
  EXPECT_EQ(h.answer_text(), "ok");
  EXPECT_EQ(h.output.bytes(), "\n" + kMessage[4] + "\r\n" + "\n" + " <<...>> a b .  \r\n" + "\n");
}

// The work space bounds one answer: a string larger than it, or more tokens than it holds,
// is error 2; the echo line stays within the work space and the next answer reads.
TEST(AnswerReader, WorkSpaceIsBounded) {
  std::string big_string = "$" + std::string(kWorkSpaceBytes, 's') + "$.";
  std::string many_tokens;
  for (int i = 0; i < 20000; ++i) many_tokens += "ab ";
  many_tokens += ".";
  std::string deep(100000, '(');
  deep += ".";
  for (const std::string& line : {big_string, many_tokens, deep}) {
    SCOPED_TRACE(line.substr(0, 10));
    Harness h({line, "ok."});
    EXPECT_EQ(h.answer_text(), "ok");
    const std::string& bytes = h.output.bytes();
    EXPECT_EQ(bytes.substr(0, 1 + kMessage[2].size()), "\n" + kMessage[2]);
    EXPECT_LT(bytes.size(), kWorkSpaceBytes);
    EXPECT_EQ(bytes.substr(bytes.size() - 7), " .  \r\n\n");
  }
}

// Variables: one name is one variable within an answer; each _ is a new one; the next
// answer has variables of its own.
TEST(AnswerReader, Variables) {
  Harness h({"f(X, Y, X, _, _).", "g(X)."});
  Term first = h.reader.read_answer();
  ASSERT_EQ(first.arity(), 5u);
  std::vector<std::uint32_t> ids;
  for (const Term& arg : first.args()) ids.push_back(arg.variable_id());
  EXPECT_EQ(ids[0], ids[2]);
  EXPECT_NE(ids[0], ids[1]);
  EXPECT_NE(ids[3], ids[4]);
  EXPECT_NE(ids[3], ids[0]);
  Term second = h.reader.read_answer();
  for (std::uint32_t id : ids) EXPECT_NE(second.args()[0].variable_id(), id);
}

// At the real end of input, wherever a line or a key is awaited, the program ends at once
// with exit code 0; the try_ forms report it instead.
TEST(AnswerReader, EndOfInput) {
  {
    Harness h({"up"});
    EXPECT_EQ(h.answer_text(), "<end of input>");
    EXPECT_FALSE(h.reader.try_read_key().has_value());
  }
  EXPECT_EXIT(std::exit(run_program([] {
                Harness h({"up"});
                h.reader.read_answer();
                return 3;  // not reached
              })),
              ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(std::exit(run_program([] {
                Harness h({"up. "});
                h.reader.read_answer();
                h.reader.read_key();
                return 3;  // not reached
              })),
              ::testing::ExitedWithCode(0), "");
}

// An output device that says on standard error when the run's last output is done.
class FinishMarkingOutput : public testing::RecordingOutput {
 public:
  void finish() override { (void)::write(STDERR_FILENO, "<finished>", 10); }
};

// The end of input hands the last screen on (OutputDevice::finish) before the run ends, for a
// key as for an answer.
TEST(AnswerReader, EndOfInputFinishesTheScreen) {
  for (bool key : {true, false}) {
    SCOPED_TRACE(key ? "a key" : "an answer");
    EXPECT_EXIT(std::exit(run_program([key] {
                  ScriptedInput input(script({}, ""));
                  FinishMarkingOutput output;
                  Screen screen(output);
                  AnswerReader reader(input, screen);
                  if (key) {
                    reader.read_key();
                  } else {
                    reader.read_answer();
                  }
                  return 3;  // not reached
                })),
                ::testing::ExitedWithCode(0), "^<finished>$");
  }
}

// A wait for a single key reads a double-byte character whole and gives its lead byte; a
// lead byte before a byte that cannot end a character comes alone, and that byte is the next
// key; a lead byte at the end of the input comes alone.
TEST(AnswerReaderSingleKey, ReadsADoubleByteCharacterAsOneKey) {
  struct Case {
    const char* name;
    std::string keys;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {"ASCII keys", "wz", {'w', 'z'}},
      {"a character whose trail byte is a letter", "\x83\x77z", {0x83, 'z'}},
      {"a character whose trail byte is above 7F", "\x88\x9F\r", {0x88, '\r'}},
      {"a lead byte before Return", "\x83\r", {0x83, '\r'}},
      {"a lead byte before a space", "\x83\x20w", {0x83, ' ', 'w'}},
      {"a lead byte at the end", "w\x83", {'w', 0x83}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness harness({}, c.keys);
    std::vector<int> keys;
    for (std::size_t i = 0; i < c.expected.size(); ++i)
      keys.push_back(harness.reader.read_single_key());
    EXPECT_EQ(keys, c.expected);
    EXPECT_EQ(harness.reader.try_read_key(), std::nullopt) << "a byte left over";
  }
}

}  // namespace
}  // namespace bpconsult
