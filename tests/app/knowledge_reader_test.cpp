// SPDX-License-Identifier: MIT
// The knowledge reader's messages, one small file for each class of error and warning, each
// compared whole: the place, the kind, the text with its numbers, the line and its mark.
#include "app/knowledge_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "support/sjis.h"

namespace bpconsult {
namespace {

using testing::sjis;
using testing::utf8;

// A whole small knowledge: one question with two answers, one conclusion with two values.
const std::string kQuestion =
    "question(q, '質問？(a. b.)').\n"
    "answer(q, a, 'エー').\n"
    "answer(q, b, 'ビー').\n";
const std::string kConclusion = "conclusion(c, [x, y]).\n";
// The two frames split the answers between them: a gives x and b gives y. No record is left over
// and neither frame hides the other, so the whole draws no warning; dropping or doubling a frame
// is enough to cause one.
const std::string kFrames =
    "frame(c = x, [q = [a]]).\n"
    "frame(c = y, [q = [b]]).\n";
// Each text begins with one full-width space, which fills the two columns that the frame of the
// result screen covers. Both values of q and both of c have an advice, because a value that a
// frame concludes without one is an error.
const std::string kAdvice =
    "advice(q = a, '　助言ａ').\n"
    "advice(q = b, '　助言ｂ').\n"
    "advice(c = x, '　助言ｘ').\n"
    "advice(c = y, '　助言ｙ').\n";
const std::string kWhole = kQuestion + kConclusion + kFrames + kAdvice;

// Works on its own copy, so the shared texts stay as they are, and changes the first match only; a
// pattern that occurs more than once must be long enough to pick its line.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  // A missing pattern has already failed the test above; the guard keeps std::string::replace from
  // throwing on npos, and the unchanged text is returned.
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Messages and knowledge are separate expectations because a warning leaves the knowledge usable:
// the cases of warnings have a message and true, those of errors a message and false.
struct Case {
  const char* name;
  std::string file;      // UTF-8
  std::string messages;  // UTF-8
  bool knowledge;        // the knowledge is read (no error)
  // The defaults let most cases stop after the knowledge flag. The fields are filled by position,
  // so a case that sets the language has to write explain as well.
  bool explain = false;
  Language language = Language::kJapanese;
};

// The reader takes Shift-JIS and gives its messages in it, so the file is converted on the way in
// and the messages on the way out, which keeps the cases readable as UTF-8. The checks do not
// abort, so one failing case still lets the following ones run.
void expect_messages(const Case& c) {
  SCOPED_TRACE(c.name);
  const KnowledgeReading reading =
      read_knowledge(sjis(c.file), "k.txt", {.language = c.language, .explain = c.explain});
  EXPECT_EQ(utf8(reading.messages), c.messages);
  EXPECT_EQ(reading.knowledge.has_value(), c.knowledge);
}

// The base of the other cases: as the unchanged text gives no message, whatever a changed copy
// reports comes from its change.
TEST(KnowledgeReader, SmallKnowledgeHasNoMessage) {
  expect_messages({"whole", kWhole, "", true});
}

// Nine answers and seven attributes, more than the screens hold.
std::string many_answers() {
  // The letters a to h make eight answers, one more than the 7 that the message allows. Each has
  // its advice, so the count is the only error.
  std::string file = "question(q, '質問？').\n";
  for (char a = 'a'; a <= 'h'; ++a) {
    // Starting from a std::string makes + append the letter; a literal plus a char would move a
    // pointer instead.
    file += std::string("answer(q, ") + a + ", 'x').\nadvice(q = " + a + ", '  x').\n";
  }
  // A frame with no conditions holds for every record, so no gap is reported. No frame concludes
  // y, so its missing advice is no error.
  return file + kConclusion + "frame(c = x, []).\n" + "advice(c = x, '  x').\n";
}
std::string many_attributes() {
  std::string file;
  for (char q = 'm'; q <= 'r'; ++q) {
    file += std::string("question(") + q + ", '？').\nanswer(" + q + ", v, 'x').\n" + "advice(" +
            q + " = v, '  x').\n";
  }
  return file + kConclusion + "frame(c = x, []).\n" + "advice(c = x, '  x').\n";
}

TEST(KnowledgeReader, Errors) {
  // The full-width space takes two columns and the letters 75, so the text is 77 columns wide, one
  // more than the 76 allowed, while its margin is still right.
  const std::string wide_advice = "　" + std::string(75, 'w');
  // One mistake can bring several messages: when the answer b is not accepted for q, the frame and
  // the advice that name b are reported too, and each of these must be in the expected text.
  // Messages come in the order they are found, not sorted by line: the quoted name with an escape
  // expects 7:1 before 6:11. A message about the file as a whole, such as the missing conclusion,
  // has no line and no mark.
  const Case cases[] = {
      {"a label given twice",
       replaced(kWhole, kConclusion,
                kConclusion + "label(c = x, 'エックス').\nlabel(c = x, 'もう一つ').\n"),
       "k.txt:6:1: エラー: c = x の label はもう 5 行目にあります\n"
       "label(c = x, 'もう一つ').\n"
       "^\n",
       false},
      {"syntax: the reader's own message at its place",
       replaced(kWhole, "frame(c = y, [q = [b]]).", "frame(c = y, [q = [b]) ."),
       "k.txt:6:22: エラー: ERR 3 リストの文法に誤りがあります\n"
       "frame(c = y, [q = [b]) .\n"
       "                     ^\n",
       false},
      {"not a clause", replaced(kWhole, "conclusion(c", "conclusions(c"),
       "k.txt:4:1: エラー: 節は question, answer, conclusion, short, label, frame, advice "
       "のどれかで，引数の数も決まっています\n"
       "conclusions(c, [x, y]).\n"
       "^\n"
       "k.txt:5:7: エラー: c は結論ではありません（結論は conclusion で先に書きます）\n"
       "frame(c = x, [q = [a]]).\n"
       "      ^\n"
       "k.txt:6:7: エラー: c は結論ではありません（結論は conclusion で先に書きます）\n"
       "frame(c = y, [q = [b]]).\n"
       "      ^\n"
       "k.txt:9:8: エラー: 知らない質問か結論です：c\n"
       "advice(c = x, '　助言ｘ').\n"
       "       ^\n"
       "k.txt:10:8: エラー: 知らない質問か結論です：c\n"
       "advice(c = y, '　助言ｙ').\n"
       "       ^\n"
       "k.txt: エラー: 結論がありません\n",
       false},
      {"unknown question", replaced(kWhole, "answer(q, b", "answer(r, b"),
       "k.txt:3:8: エラー: 知らない質問です：r（質問は question で先に書きます）\n"
       "answer(r, b, 'ビー').\n"
       "       ^\n"
       "k.txt:6:20: エラー: b は q の値ではありません（値：a）\n"
       "frame(c = y, [q = [b]]).\n"
       "                   ^\n"
       "k.txt:8:12: エラー: b は q の値ではありません（値：a）\n"
       "advice(q = b, '　助言ｂ').\n"
       "           ^\n",
       false},
      {"unknown conclusion", replaced(kWhole, "frame(c = x", "frame(d = x"),
       "k.txt:5:7: エラー: d は結論ではありません（結論は conclusion で先に書きます）\n"
       "frame(d = x, [q = [a]]).\n"
       "      ^\n",
       false},
      {"a value that is not the question's", replaced(kWhole, "[q = [b]]", "[q = [b, z]]"),
       "k.txt:6:23: エラー: z は q の値ではありません（値：a, b）\n"
       "frame(c = y, [q = [b, z]]).\n"
       "                      ^\n",
       false},
      {"a conclusion read before it is derived",
       replaced(kWhole, kConclusion, "conclusion(c, [x, y]).\nconclusion(d, [x]).\n") +
           "frame(d = x, [c = [x]]).\nadvice(d = x, '  x').\n" + "frame(c = x, [d = [x]]).\n",
       "k.txt:14:15: エラー: d はまだ推論されていません：c "
       "の枠が読めるのは，先に書いた結論だけです\n"
       "frame(c = x, [d = [x]]).\n"
       "              ^\n",
       false},
      {"a value reached without advice", replaced(kWhole, "advice(c = y, '　助言ｙ').\n", ""),
       "k.txt:6:1: エラー: c = y の advice がありません（結果の画面に出す文がありません）\n"
       "frame(c = y, [q = [b]]).\n"
       "^\n",
       false},
      {"a name declared twice", kWhole + "question(c, 'x').\n",
       "k.txt:11:10: エラー: c はもう 4 行目にあります\n"
       "question(c, 'x').\n"
       "         ^\n",
       false},
      {"a text with a line end", replaced(kWhole, "'ビー'", "'ビ\nー'"),
       "k.txt:3:14: エラー: 文に改行，制御文字，または文字でないバイトがあります\n"
       "answer(q, b, 'ビ\n"
       "             ^\n"
       "k.txt:7:20: エラー: b は q の値ではありません（値：a）\n"
       "frame(c = y, [q = [b]]).\n"
       "                   ^\n"
       "k.txt:9:12: エラー: b は q の値ではありません（値：a）\n"
       "advice(q = b, '　助言ｂ').\n"
       "           ^\n",
       false},
      {"an advice wider than the result frame",
       replaced(kWhole, "'　助言ｘ'", "'" + wide_advice + "'"),
       "k.txt:9:1: エラー: advice の文が 77 桁あります：結果の画面の枠の中は１桁目から 76 "
       "桁目までです\n"
       "advice(c = x, "
       "'　wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww').\n"
       "^\n",
       false},
      {"an advice without its margin", replaced(kWhole, "'　助言ｘ'", "'助言ｘ'"),
       "k.txt:9:1: エラー: advice "
       "の文が２桁の空白で始まっていません：結果の画面の枠が１・２桁目を覆います\n"
       "advice(c = x, '助言ｘ').\n"
       "^\n",
       false},
      {"a question wider than its row",
       replaced(kWhole, "'質問？(a. b.)'", "'" + std::string(59, 'q') + "'"),
       "k.txt:1:1: エラー: 質問の文が 59 桁あります：質問の画面の２行目で３桁目から 58 "
       "桁までです（後ろに回答を入力します）\n"
       "question(q, 'qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq').\n"
       "^\n",
       false},
      {"more answers than the list holds", many_answers(),
       "k.txt:1:1: エラー: 質問 q の回答が 8 "
       "個あります：間違えた回答のあとの一覧（５行目から）と質問の写し（その２行下）が次の質問で消"
       "える４～13行目に収まるのは 7 個までです\n"
       "question(q, '質問？').\n"
       "^\n",
       false},
      {"more attributes than the result screen holds", many_attributes(),
       "k.txt:19:1: エラー: 質問と結論が合わせて 7 "
       "個あります：結果の画面は３行目から３行おきに助言を出し，枠（１～20行目）の中の最後は18行目"
       "なので 6 個までです\n"
       "conclusion(c, [x, y]).\n"
       "^\n",
       false},
      {"a control character", replaced(kWhole, "frame(c = x", "frame(c\x1b = x"),
       "k.txt:5:8: エラー: この文字は使えません（制御文字）\n"
       "frame(c? = x, [q = [a]]).\n"
       "       ^\n",
       false},
      {"a quoted name with a line end and an escape: the message stays one line",
       replaced(kWhole, "frame(c = y", "frame(c = 'y\n\x1b[2J'"),
       "k.txt:7:1: エラー: この文字は使えません（制御文字）\n"
       "?[2J', [q = [b]]).\n"
       "^\n"
       "k.txt:6:11: エラー: y???[2J は c の値ではありません（値：x, y）\n"
       "frame(c = 'y\n"
       "          ^\n",
       false},
      {"a value with a line end, which would break the screens",
       replaced(kWhole, "answer(q, b, 'ビー')", "answer(q, 'b\nc', 'ビー')"),
       "k.txt:3:11: エラー: 文に改行，制御文字，または文字でないバイトがあります\n"
       "answer(q, 'b\n"
       "          ^\n"
       "k.txt:7:20: エラー: b は q の値ではありません（値：a）\n"
       "frame(c = y, [q = [b]]).\n"
       "                   ^\n"
       "k.txt:9:12: エラー: b は q の値ではありません（値：a）\n"
       "advice(q = b, '　助言ｂ').\n"
       "           ^\n",
       false},
      {"no period at the end", kWhole + "frame(c = x, [])",
       "k.txt:11:1: エラー: 節が「.」で終わらずにファイルが終わりました\n"
       "frame(c = x, [])\n"
       "^\n",
       false},
      {"in English", replaced(kWhole, "answer(q, b", "answer(r, b"),
       "k.txt:3:8: error: unknown question: r (declare it with question first)\n"
       "answer(r, b, 'ビー').\n"
       "       ^\n"
       "k.txt:6:20: error: b is not a value of q (its values: a)\n"
       "frame(c = y, [q = [b]]).\n"
       "                   ^\n"
       "k.txt:8:12: error: b is not a value of q (its values: a)\n"
       "advice(q = b, '　助言ｂ').\n"
       "           ^\n",
       false, false, Language::kEnglish},
  };
  for (const Case& c : cases) expect_messages(c);
}

// The limits of the explanation screen apply with --explain only.
TEST(KnowledgeReader, ExplanationScreenLimits) {
  std::string many_frames = kQuestion + kConclusion + kAdvice;
  // The frames are all alike and leave q = b uncovered, which alone would be warned about; the
  // case expects the error only, so these warnings are not given beside an error.
  for (int i = 0; i < 20; ++i) many_frames += "frame(c = x, [q = [a]]).\n";
  const std::string four_conditions =
      kQuestion + "question(r, '？').\nanswer(r, v, 'x').\nadvice(r = v, '  x').\n" +
      "question(s, '？').\nanswer(s, v, 'x').\nadvice(s = v, '  x').\n" +
      "question(t, '？').\nanswer(t, v, 'x').\nadvice(t = v, '  x').\n" + kConclusion + kAdvice +
      "frame(c = x, [q = [a], r = [v], s = [v], t = [v]]).\nframe(c = y, [q = [b]]).\n";
  // The width cases go past the 25 columns of the value: the label has 17 double-byte characters,
  // 34 columns, and the bare value 26 letters.
  const Case cases[] = {
      {"more rows than the screen holds", many_frames,
       "k.txt:28:1: エラー: --explain の画面には 21 行要ります（枠 20 個，見出しとつなぎの行 1 "
       "行）：２～21行目の 20 行までです\n"
       "frame(c = x, [q = [a]]).\n"
       "^\n",
       false, true},
      {"more conditions than its columns", four_conditions,
       "k.txt:18:1: エラー: 枠の条件が 4 個あります：--explain の画面の条件の列は 3 個までです\n"
       "frame(c = x, [q = [a], r = [v], s = [v], t = [v]]).\n"
       "^\n"
       "k.txt:19:1: エラー: --explain の画面では c の枠の見出しは一つです：どの枠も最初の枠（18 "
       "行目）と同じ名前を同じ順に読みます\n"
       "frame(c = y, [q = [b]]).\n"
       "^\n",
       false, true},
      {"another heading", replaced(kWhole, "frame(c = y, [q = [b]])", "frame(c = y, [])"),
       "k.txt:6:1: エラー: --explain の画面では c の枠の見出しは一つです：どの枠も最初の枠（5 "
       "行目）と同じ名前を同じ順に読みます\n"
       "frame(c = y, []).\n"
       "^\n",
       false, true},
      {"a label wider than the value's column",
       replaced(kWhole, kConclusion,
                kConclusion + "label(c = x, 'エックスの名前はこの列に入りません').\n"),
       "k.txt:6:1: エラー: --explain の画面で「エックスの名前はこの列に入りません」が 34 "
       "桁になります：この列は 25 桁までです\n"
       "frame(c = x, [q = [a]]).\n"
       "^\n",
       false, true},
      {"a cell wider than its column",
       kQuestion + "conclusion(c, [xxxxxxxxxxxxxxxxxxxxxxxxxx, y]).\n" +
           "frame(c = xxxxxxxxxxxxxxxxxxxxxxxxxx, [q = [a]]).\nframe(c = y, [q = [b]]).\n" +
           replaced(kAdvice, "c = x", "c = xxxxxxxxxxxxxxxxxxxxxxxxxx"),
       "k.txt:5:1: エラー: --explain の画面で「xxxxxxxxxxxxxxxxxxxxxxxxxx」が 26 "
       "桁になります：この列は 25 桁までです\n"
       "frame(c = xxxxxxxxxxxxxxxxxxxxxxxxxx, [q = [a]]).\n"
       "^\n",
       false, true},
  };
  for (const Case& c : cases) expect_messages(c);
  // The same files read without the explain option must give a knowledge, which shows that the
  // limits belong to that screen. Only its presence is checked, since some of these files still
  // have gaps or frames that never hold.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(read_knowledge(sjis(c.file), "k.txt").knowledge.has_value());
  }
}

TEST(KnowledgeReader, Warnings) {
  const Case cases[] = {
      {"a record that no frame covers", replaced(kWhole, "frame(c = y, [q = [b]]).\n", ""),
       "k.txt:5:1: 警告: c の枠のどれも成り立たない記録があります：q = "
       "b（相談ではこの組み合わせで結論が出ません）\n"
       "frame(c = x, [q = [a]]).\n"
       "^\n",
       true},
      {"a frame that never holds",
       replaced(kWhole, "frame(c = y, [q = [b]]).\n",
                "frame(c = y, [q = [b]]).\nframe(c = x, [q = [b]]).\n"),
       "k.txt:7:1: 警告: 枠 3 は決して成り立ちません：それが成り立つ記録ではどれも，先に枠 2 "
       "が成り立ちます\n"
       "frame(c = x, [q = [b]]).\n"
       "^\n",
       true},
      {"a condition that allows every value, on a question that not every frame reads",
       "question(r, '？').\nanswer(r, v, 'x').\nadvice(r = v, '  x').\n" +
           replaced(kWhole, "[q = [a]]", "[q = [a], r = [v]]"),
       "k.txt:8:1: 警告: この条件は r のどの値も許します：ほかの枠が読まない r "
       "の条件は，いつも成り立つので要りません\n"
       "frame(c = x, [q = [a], r = [v]]).\n"
       "^\n",
       true},
  };
  for (const Case& c : cases) expect_messages(c);
}

}  // namespace
}  // namespace bpconsult
