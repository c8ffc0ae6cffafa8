// SPDX-License-Identifier: MIT
// The knowledge as text (--knowledge), as the program prints it in a UTF-8 and in a Shift-JIS
// locale, read back and checked against the tables as the tests spell them out: the answers
// of each question, the frames through the grids of what they conclude, the advice texts.
#include "app/knowledge_listing.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/knowledge.h"
#include "console/term/term_writer.h"
#include "support/app_fixture.h"
#include "support/expected_inference.h"
#include "support/process.h"
#include "support/shift_jis_locale.h"

namespace bpconsult {
namespace {

using testing::utf8;
using namespace testing;
using enum Word;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  EXPECT_EQ(start, text.size()) << "the last line has no line end";
  return lines;
}

std::string shown(Word w) {
  return utf8(sjis_text(w));
}

const Knowledge& built_in() {
  return built_in_knowledge();
}

// An attribute's name, a value as typed, and a built-in value, as the listing shows them: an
// answer as the user types it (low-medium, not the echo's low - medium), a value that the
// knowledge labels by its label (medium as 第２段階（中程度）).
std::string shown_name(AttributeIndex attribute) {
  return utf8(built_in().attribute(attribute).name);
}

std::string shown_typed(std::string_view typed) {
  return std::string(typed);
}

std::string shown_value(AttributeIndex attribute, ValueIndex value) {
  const AttributeValue& v = built_in().attribute(attribute).values[value];
  if (!v.label.empty()) return utf8(v.label);
  std::string written = term_text(v.value.to_term());
  std::erase(written, ' ');
  return utf8(written);
}

bool starts_with(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

// A frame as the listing gives it: what it concludes and, for each condition, the attribute
// it names and the allowed values.
struct ListedFrame {
  int number = 0;
  std::string attribute;
  std::string value;
  std::vector<std::pair<std::string, std::vector<std::string>>> conditions;
};

// Reads "A = B" into A and B.
bool split_pair(const std::string& text, std::string* left, std::string* right) {
  const std::size_t at = text.find(" = ");
  if (at == std::string::npos) return false;
  *left = text.substr(0, at);
  *right = text.substr(at + 3);
  return true;
}

std::vector<ListedFrame> frames_of(const std::vector<std::string>& lines) {
  const std::string lead = shown(listing_frame_lead) + " ";
  std::vector<ListedFrame> frames;
  for (const std::string& line : lines) {
    if (starts_with(line, lead)) {
      ListedFrame frame;
      std::size_t used = 0;
      frame.number = std::stoi(line.substr(lead.size()), &used);
      const std::string rest = line.substr(lead.size() + used);
      EXPECT_TRUE(starts_with(rest, "  ")) << line;
      EXPECT_TRUE(split_pair(rest.substr(2), &frame.attribute, &frame.value)) << line;
      frames.push_back(frame);
    } else if (!frames.empty() && starts_with(line, std::string(8, ' ')) && line[8] != ' ') {
      std::string attribute, allowed;
      EXPECT_TRUE(split_pair(line.substr(8), &attribute, &allowed)) << line;
      std::vector<std::string> values;
      std::size_t start = 0;
      for (std::size_t at = allowed.find(", "); at != std::string::npos;
           at = allowed.find(", ", start)) {
        values.push_back(allowed.substr(start, at - start));
        start = at + 2;
      }
      values.push_back(allowed.substr(start));
      frames.back().conditions.emplace_back(attribute, values);
    } else if (!line.empty() && !frames.empty()) {
      break;  // the next part
    }
  }
  return frames;
}

// The first listed frame for the attribute whose conditions all hold for the inputs, by the
// attributes that the conditions name.
const ListedFrame* first_holding(const std::vector<ListedFrame>& frames,
                                 const std::string& attribute,
                                 const std::map<std::string, std::string>& inputs) {
  for (const ListedFrame& frame : frames) {
    if (frame.attribute != attribute) continue;
    bool holds = frame.conditions.size() == inputs.size();
    for (const auto& [name, allowed] : frame.conditions) {
      const auto input = inputs.find(name);
      holds = holds && input != inputs.end() &&
              std::find(allowed.begin(), allowed.end(), input->second) != allowed.end();
    }
    if (holds) return &frame;
  }
  return nullptr;
}

// The listing in the UTF-8 text it has in a UTF-8 locale.
void check_listing(const std::string& listing) {
  const std::vector<std::string> lines = lines_of(listing);

  // The answers of each question, in the order asked, each with its description.
  std::size_t at = 0;
  for (AttributeIndex question = 0; question < 4; ++question) {
    SCOPED_TRACE(question);
    while (at < lines.size() && !starts_with(lines[at], shown_name(question) + " : ")) ++at;
    ASSERT_LT(at, lines.size()) << "no heading";
    for (std::string_view answer_typed : kAnswers[question]) {
      ASSERT_LT(++at, lines.size());
      const std::string typed = "    " + shown_typed(answer_typed) + ".";
      EXPECT_TRUE(starts_with(lines[at], typed)) << lines[at];
      const std::size_t text = lines[at].find_first_not_of(' ', typed.size());
      const ValueIndex index = answer(question, answer_typed);
      EXPECT_EQ(lines[at].substr(text == std::string::npos ? 0 : text),
                utf8(built_in().attribute(question).values[index].description));
    }
  }

  // The 17 frames in order, and what they conclude for every combination of the grids.
  const std::vector<ListedFrame> frames = frames_of(lines);
  ASSERT_EQ(frames.size(), 17u);
  for (std::size_t i = 0; i < frames.size(); ++i)
    EXPECT_EQ(frames[i].number, static_cast<int>(i + 1));
  for (const ExpectedFirst& e : kFirst) {
    SCOPED_TRACE(std::string(e.effect) + ", " + std::string(e.recovery) + ", " +
                 std::string(e.stamina));
    const ListedFrame* frame = first_holding(frames, shown_name(conclusion_1),
                                             {{shown_name(effect), shown_typed(e.effect)},
                                              {shown_name(recovery), shown_typed(e.recovery)},
                                              {shown_name(stamina), shown_typed(e.stamina)}});
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->number, e.frame);
    EXPECT_EQ(frame->value, shown_value(conclusion_1, e.conclusion));
  }
  for (const ExpectedSecond& e : kSecond) {
    SCOPED_TRACE(std::string(e.side_effects) + ", " + std::to_string(e.conclusion_1));
    const ListedFrame* frame =
        first_holding(frames, shown_name(conclusion_2),
                      {{shown_name(side_effects), shown_typed(e.side_effects)},
                       {shown_name(conclusion_1), shown_value(conclusion_1, e.conclusion_1)}});
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->number, e.frame);
    EXPECT_EQ(frame->value, shown_value(conclusion_2, e.conclusion));
  }

  // The advice of every value a consultation can hold: the pair, then its text on the next
  // line, after the frames.
  const std::string last_frame = shown(listing_frame_lead) + " 17";
  const auto advice_part = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
    return starts_with(line, last_frame);
  });
  for (AttributeIndex attribute = 0; attribute < 6; ++attribute) {
    for (ValueIndex value = 0; value < built_in().attribute(attribute).values.size(); ++value) {
      const std::string pair = shown_name(attribute) + " = " + shown_value(attribute, value);
      SCOPED_TRACE(pair);
      const auto listed = std::find(advice_part, lines.end(), pair);
      ASSERT_TRUE(listed != lines.end() && listed + 1 != lines.end()) << "not listed";
      EXPECT_EQ(*(listed + 1), "  " + utf8(*built_in().advice_text(attribute, value)));
    }
  }
  EXPECT_NE(listing.find(shown(listing_closing_2)), std::string::npos);
  // The stages are said once to be this table's own; no answer is written as the echo writes
  // it, and the middle stage nowhere as the word medium.
  EXPECT_NE(listing.find(shown(listing_stages_note)), std::string::npos);
  EXPECT_EQ(listing.find("low - medium"), std::string::npos);
  EXPECT_EQ(listing.find("medium - high"), std::string::npos);
  for (const char* word : {"= medium\n", "= medium,", ", medium\n", ", medium,"}) {
    EXPECT_EQ(listing.find(word), std::string::npos) << word;
  }
}

testing::ProcessResult knowledge_in(const std::vector<std::string>& environment) {
  std::vector<std::string> argv = {"/usr/bin/env"};
  argv.insert(argv.end(), environment.begin(), environment.end());
  argv.push_back(testing::program_path());
  argv.push_back("--knowledge");
  testing::ProcessOptions options;
  options.input = "w";  // a key that would open the menu, were the program to run
  return testing::run_process(argv, options);
}

// Readable through a pager: nothing but printable text and line ends, no line wider than the
// 80 columns (measured on the Shift-JIS bytes, a double-byte character two columns).
void expect_plain_lines(const std::string& sjis_listing) {
  for (const std::string& line : lines_of(sjis_listing)) {
    EXPECT_LE(line.size(), 80u) << utf8(line);
    for (char ch : line) {
      const auto byte = static_cast<unsigned char>(ch);
      EXPECT_FALSE(byte < 0x20 || byte == 0x7F) << "control byte in " << utf8(line);
    }
  }
}

// In a UTF-8 locale and in a Shift-JIS one: the same listing in each character set, exit 0,
// nothing on standard error, and no screen.
TEST(KnowledgeListing, InBothLocales) {
  const testing::ProcessResult in_utf8 = knowledge_in({"LC_ALL=C.UTF-8"});
  ASSERT_TRUE(in_utf8.exited);
  EXPECT_EQ(in_utf8.exit_code, 0);
  EXPECT_EQ(in_utf8.err, "");
  EXPECT_EQ(in_utf8.out.find('\x1b'), std::string::npos);
  ASSERT_NO_FATAL_FAILURE(check_listing(in_utf8.out));

  std::string why;
  const std::string locpath = testing::shift_jis_locale_path(&why);
  if (locpath.empty()) GTEST_SKIP() << why;
  const testing::ProcessResult in_sjis =
      knowledge_in({"LOCPATH=" + locpath, std::string("LC_ALL=") + testing::kShiftJisLocale});
  ASSERT_TRUE(in_sjis.exited);
  EXPECT_EQ(in_sjis.exit_code, 0);
  EXPECT_EQ(in_sjis.err, "");
  EXPECT_EQ(in_sjis.out, testing::sjis(in_utf8.out));
  expect_plain_lines(in_sjis.out);
}

}  // namespace
}  // namespace bpconsult
