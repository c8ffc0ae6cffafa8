// SPDX-License-Identifier: MIT
#include "app/knowledge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/inference.h"
#include "app/knowledge_reader.h"
#include "app/value_format.h"
#include "app/vocabulary.h"
#include "console/term/term_writer.h"
#include "support/expected_inference.h"
#include "support/sjis.h"

namespace bpconsult {
namespace {

using namespace testing;

const Knowledge& built_in() {
  return built_in_knowledge();
}

std::vector<std::string> typed_answers(AttributeIndex question) {
  std::vector<std::string> typed;
  for (const AttributeValue& v : built_in().attribute(question).values) {
    std::string text = term_text(v.value.to_term());
    std::erase(text, ' ');
    typed.push_back(text);
  }
  return typed;
}

// The built-in questions, their answers in table order, and the conclusions after them.
TEST(Knowledge, QuestionsAnswersAndConclusionsInOrder) {
  ASSERT_EQ(built_in().question_count(), 4u);
  ASSERT_EQ(built_in().conclusion_count(), 2u);
  for (AttributeIndex q = 0; q < 4; ++q) {
    SCOPED_TRACE(q);
    EXPECT_TRUE(built_in().attribute(q).asked());
    EXPECT_EQ(typed_answers(q), std::vector<std::string>(kAnswers[q].begin(), kAnswers[q].end()));
  }
  EXPECT_FALSE(built_in().attribute(conclusion_1).asked());
  EXPECT_EQ(built_in().attribute(conclusion_1).values.size(), 3u);
  EXPECT_EQ(built_in().attribute(conclusion_2).values.size(), 4u);
  EXPECT_EQ(built_in().find(built_in().attribute(stamina).name), stamina);
  EXPECT_EQ(built_in().find("up"), std::nullopt);
  // The three unch answers share one description.
  const auto description = [](AttributeIndex q) {
    return built_in().attribute(q).values[answer(q, "unch")].description;
  };
  EXPECT_EQ(description(effect), description(recovery));
  EXPECT_EQ(description(effect), description(stamina));
  EXPECT_NE(description(effect), built_in().attribute(effect).values[0].description);
}

// A compound answer is the minus compound of the two words, in that order.
TEST(Knowledge, CompoundValuesAsTerms) {
  const Term low_medium = Value::joined("low", "medium").to_term();
  EXPECT_EQ(low_medium, Term::compound("-", {Term::word("low"), Term::word("medium")}));
  EXPECT_NE(Value::joined("medium", "low").to_term(), low_medium);
  EXPECT_EQ(Value::word("medium").to_term(), Term::word("medium"));
  EXPECT_EQ(built_in().attribute(side_effects).find(low_medium), 1u);
  EXPECT_EQ(built_in().attribute(side_effects).find(Value::joined("medium", "low").to_term()),
            std::nullopt);
}

// Every value a completed consultation can hold has exactly one advice text of its own.
TEST(Knowledge, AdviceForEveryValue) {
  std::set<std::string> seen;
  for (AttributeIndex a = 0; a < built_in().attributes().size(); ++a) {
    for (ValueIndex v = 0; v < built_in().attribute(a).values.size(); ++v) {
      SCOPED_TRACE(std::to_string(a) + " " + shown(a, v));
      const std::string* advice = built_in().advice_text(a, v);
      ASSERT_NE(advice, nullptr);
      EXPECT_TRUE(seen.insert(*advice).second);
    }
  }
  EXPECT_EQ(seen.size(), 20u);
  EXPECT_EQ(built_in().advice().size(), 20u);
  EXPECT_EQ(built_in().advice_text(side_effects, 4), nullptr);
  EXPECT_EQ(built_in().advice_text(6, 0), nullptr);
}

// Each conclusion's frames cover every combination of the values its inputs can hold exactly
// once, as the record stands when it is derived (conclusion_1 still unset for the first),
// and no frame is left that never holds.
TEST(Knowledge, FramesPartitionTheirInputs) {
  const std::vector<Frame>& frames = built_in().frames();
  ASSERT_EQ(frames.size(), 17u);
  std::vector<int> times_held(frames.size(), 0);
  // The numbers of the frames of the conclusion that hold for the record.
  auto holding = [&](AttributeIndex conclusion, const Record& record) {
    std::vector<int> numbers;
    for (std::size_t i = 0; i < frames.size(); ++i) {
      if (frames[i].conclusion == conclusion && conditions_hold(frames[i], record)) {
        numbers.push_back(static_cast<int>(i + 1));
        ++times_held[i];
      }
    }
    return numbers;
  };
  for (const ExpectedFirst& e : kFirst) {
    for (std::string_view se : kAnswers[side_effects]) {
      Record record = first_record(e, se);
      const std::string described = std::string(e.effect) + ", " + std::string(e.recovery) + ", " +
                                    std::string(e.stamina) + ", " + std::string(se);
      EXPECT_EQ(holding(conclusion_1, record).size(), 1u) << described;
      for (Stage grade : {grade_1, medium, grade_3}) {
        record[conclusion_1] = grade;
        EXPECT_EQ(holding(conclusion_2, record).size(), 1u) << described << ", " << grade;
      }
    }
  }
  for (std::size_t i = 0; i < frames.size(); ++i) {
    EXPECT_GT(times_held[i], 0) << "frame " << i + 1 << " never holds";
  }
}

// The three stages: each has a short form for the explanation's cells, and this edition's
// own screens name each in one form, the short form and a word in brackets; the middle
// one, whose value is the word medium of the answers, by its label, while its value (what
// the echo screen prints) stays medium.
TEST(Knowledge, StagesShortFormsAndLabels) {
  const Attribute& stage = built_in().attribute(conclusion_1);
  ASSERT_EQ(stage.values.size(), 3u);
  for (const AttributeValue& v : stage.values) {
    SCOPED_TRACE(testing::utf8(shown_value(v)));
    const std::string named = shown_value(v);
    ASSERT_FALSE(v.short_text.empty());
    EXPECT_TRUE(named.starts_with(v.short_text + testing::sjis("（")));
    EXPECT_TRUE(named.ends_with(testing::sjis("）")));
  }
  EXPECT_EQ(stage.values[medium].value.to_term(), Term::word("medium"));
  EXPECT_EQ(shown_value(stage.values[medium]), testing::sjis("第２段階（中程度）"));
  EXPECT_EQ(shown_value(stage.values[grade_1]), testing::sjis("第１段階（穏やか）"));
  // Answers are shown as typed; no other value has a label.
  EXPECT_EQ(shown_value(built_in().attribute(side_effects).values[1]), "low-medium");
  for (AttributeIndex a = 0; a < built_in().attributes().size(); ++a) {
    for (ValueIndex v = 0; v < built_in().attribute(a).values.size(); ++v) {
      if (a == conclusion_1 && v == medium) continue;
      EXPECT_TRUE(built_in().attribute(a).values[v].label.empty()) << shown(a, v);
    }
  }
}

// A label clause sets the label of a declared value, which shown_value and shown_pair use;
// a value without one is shown as typed. (Its errors are among the reader's.)
TEST(Knowledge, LabelClause) {
  const std::string head =
      "question(q, 'Q (a. b-c.) ').\n"
      "answer(q, a, 'A').\n"
      "answer(q, b-c, 'BC').\n"
      "conclusion(k, [x, y]).\n"
      "label(k = x, 'the x').\n";
  const std::string tail =
      "frame(k = x, [q = [a]]).\n"
      "frame(k = y, [q = [b-c]]).\n"
      "advice(q = a, '  a').\nadvice(q = b-c, '  bc').\n"
      "advice(k = x, '  x').\nadvice(k = y, '  y').\n";
  const KnowledgeReadOptions english{.language = Language::kEnglish};
  const KnowledgeReading good = read_knowledge(head + tail, "good.txt", english);
  ASSERT_TRUE(good.knowledge) << good.messages;
  EXPECT_EQ(good.messages, "");
  const Knowledge& k = *good.knowledge;
  EXPECT_EQ(k.attribute(1).values[0].label, "the x");
  EXPECT_EQ(shown_pair(k, 1, 0), "k = the x");
  EXPECT_EQ(shown_pair(k, 1, 1), "k = y");
  EXPECT_EQ(shown_pair(k, 0, 1), "q = b-c");
}

// A value is shown as the user types it: two parts under an infix symbol operator joined by
// it, any other compound in its written form (not its functor pasted between its arguments).
TEST(Knowledge, ValuesShownAsTyped) {
  const std::string file =
      "question(q, 'Q').\n"
      "answer(q, b-c, 'BC').\nanswer(q, a+b, 'AB').\nanswer(q, f(a, b), 'F').\n"
      "conclusion(k, [x]).\n"
      "frame(k = x, [q = [b-c, a+b, f(a, b)]]).\n"
      "advice(q = b-c, '  bc').\nadvice(q = a+b, '  ab').\nadvice(q = f(a, b), '  f').\n"
      "advice(k = x, '  x').\n";
  const KnowledgeReading reading =
      read_knowledge(file, "typed.txt", {.language = Language::kEnglish});
  ASSERT_TRUE(reading.knowledge) << reading.messages;
  const std::vector<AttributeValue>& answers = reading.knowledge->attribute(0).values;
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(shown_value(answers[0]), "b-c");
  EXPECT_EQ(shown_value(answers[1]), "a+b");
  EXPECT_EQ(shown_value(answers[2]), "f(a,b)");
  EXPECT_EQ(typed_text(answers[1].value), "a+b");
  EXPECT_EQ(typed_text(answers[2].value), "f(a,b)");
}

// Columns on the console: in Shift-JIS a text is as many columns wide as it has bytes.
int columns(std::string_view text) {
  return static_cast<int>(text.size());
}

std::string pair_text(Term left, Term right) {
  return term_text(pair_term(std::move(left), std::move(right)));
}

// The lines the consultation composes of the built-in texts stay within their places on the
// screen, and each question's hint shows every answer as it is typed, with its period.
TEST(Knowledge, BuiltInLinesFit) {
  for (AttributeIndex q = 0; q < built_in().question_count(); ++q) {
    const Attribute& asked = built_in().attribute(q);
    SCOPED_TRACE(q);
    // Row 2 from column 3, inside the frame's right side at columns 79 and 80, with room
    // left for the answer.
    EXPECT_LE(2 + columns(asked.question), 60);
    EXPECT_LE(columns(pair_text(Term::word(sjis_text(Word::invalid_answer_lead)),
                                Term::word(asked.name)) +
                      std::string(sjis_text(Word::invalid_answer_tail))),
              80);
    for (const AttributeValue& v : asked.values) {
      EXPECT_LE(4 + columns(pair_text(Term::word(v.description), v.value.to_term())) +
                    columns(sjis_text(Word::valid_answer_suffix)),
                80);
      EXPECT_LE(columns(sjis_text(Word::answer_echo_prefix)) +
                    columns(pair_text(Term::word(asked.name), v.value.to_term())),
                80);
    }
    const std::size_t open = asked.question.find('(');
    const std::size_t close = asked.question.find(')');
    ASSERT_NE(close, std::string::npos);
    std::string hint = asked.question.substr(open + 1, close - open - 1);
    std::vector<std::string> hinted;
    for (std::size_t at = 0; at < hint.size();) {
      const std::size_t end = std::min(hint.find(' ', at), hint.size());
      hinted.push_back(hint.substr(at, end - at));
      at = end + 1;
    }
    std::vector<std::string> typed;
    for (std::string_view t : kAnswers[q]) typed.push_back(std::string(t) + ".");
    std::sort(hinted.begin(), hinted.end());
    std::sort(typed.begin(), typed.end());
    EXPECT_EQ(hinted, typed);
  }
  for (AttributeIndex c : {conclusion_1, conclusion_2}) {
    const Attribute& conclusion = built_in().attribute(c);
    for (const AttributeValue& v : conclusion.values) {
      EXPECT_LE(columns(sjis_text(Word::conclusion_echo_prefix)) +
                    columns(pair_text(Term::word(conclusion.name), v.value.to_term())),
                80);
    }
  }
  // The result frame covers columns 1-2 and 77-78: each advice text starts with a
  // two-column blank margin and ends by column 76.
  for (const Advice& advice : built_in().advice()) {
    SCOPED_TRACE(advice.text);
    EXPECT_TRUE(advice.text.substr(0, 2) == "  " || advice.text.substr(0, 2) == "\x81\x40");
    EXPECT_LE(columns(advice.text), 76);
  }
}

}  // namespace
}  // namespace bpconsult
