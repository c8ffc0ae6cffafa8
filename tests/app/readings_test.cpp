// SPDX-License-Identifier: MIT
#include "app/readings.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/vocabulary.h"
#include "console/screen/target_console.h"
#include "embedded/page_c1.h"
#include "embedded/page_c2.h"
#include "embedded/page_c3.h"
#include "embedded/page_e1.h"
#include "support/console_model.h"
#include "support/recording_output.h"
#include "support/sjis.h"

namespace bpconsult {
namespace {

using testing::ConsoleModel;
using testing::ExpectedRow;
using testing::RecordingOutput;
using testing::screen_is;
using testing::sjis;
using enum Word;

const std::string kCorner(testing::kFrameCorner);
const std::string kEdge(testing::kFrameEdge);
const std::string kSide(testing::kFrameSide);

std::string word(Word w) {
  return std::string(sjis_text(w));
}

int columns_of(std::string_view sjis_text) {
  int columns = 0;
  for (std::size_t i = 0; i < sjis_text.size(); ++i, ++columns) {
    if (is_lead_byte(static_cast<unsigned char>(sjis_text[i]))) ++i, ++columns;
  }
  return columns;
}

std::vector<std::string> lines_of(std::string_view page) {
  std::vector<std::string> lines;
  for (std::size_t at; (at = page.find("\r\n")) != std::string_view::npos;
       page.remove_prefix(at + 2)) {
    lines.emplace_back(page.substr(0, at));
  }
  lines.emplace_back(page);
  return lines;
}

// Thrown when a reading asks for a key after the last scripted one: the reading was still
// waiting.
struct StillWaiting {};

// A keyboard that behaves as the terminal one does: each key is delivered one byte per read,
// and a character is echoed whole at the cursor when its first byte is read; Return echoes
// CR; control keys are not echoed. It notes how much output stood before and after each read,
// so a test can look at the screen at every wait.
class EchoingKeyboard : public InputDevice {
 public:
  EchoingKeyboard(RecordingOutput& echo, std::vector<std::string> keys)
      : echo_(echo), keys_(std::move(keys)) {}

  std::optional<std::uint8_t> read_key() override {
    if (key_ == keys_.size()) throw StillWaiting{};
    const std::string& key = keys_[key_];
    if (byte_ == 0) {
      before_read_.push_back(echo_.bytes().size());
      const auto first = static_cast<unsigned char>(key[0]);
      if (key == "\r") {
        echo_.write("\r");
      } else if (first >= 0x20 && first != 0x7F) {
        echo_.write(key);
      }
      after_echo_.push_back(echo_.bytes().size());
    }
    const auto byte = static_cast<std::uint8_t>(key[byte_]);
    if (++byte_ == key.size()) ++key_, byte_ = 0;
    return byte;
  }
  std::optional<std::string> read_line() override { throw StillWaiting{}; }

  std::size_t keys_taken() const { return key_; }
  // Output lengths at the start of the i-th key's read, and after its echo.
  std::size_t before_read(std::size_t i) const { return before_read_.at(i); }
  std::size_t after_echo(std::size_t i) const { return after_echo_.at(i); }

 private:
  RecordingOutput& echo_;
  std::vector<std::string> keys_;
  std::size_t key_ = 0;
  std::size_t byte_ = 0;
  std::vector<std::size_t> before_read_;
  std::vector<std::size_t> after_echo_;
};

struct ReadingConsole {
  explicit ReadingConsole(std::vector<std::string> keys = {})
      : keyboard(output, std::move(keys)),
        screen(output),
        reader(keyboard, screen),
        console{screen, reader} {}

  ConsoleModel model_of(std::size_t bytes) const {
    ConsoleModel m;
    m.feed(std::string_view(output.bytes()).substr(0, bytes));
    return m;
  }
  ConsoleModel model() const { return model_of(output.bytes().size()); }
  // The screen while the i-th key is awaited.
  ConsoleModel at_wait(std::size_t i) const { return model_of(keyboard.before_read(i)); }
  int pauses() const {
    int n = 0;
    for (const std::string& event : output.events()) n += event.starts_with("<pause") ? 1 : 0;
    return n;
  }

  RecordingOutput output;
  EchoingKeyboard keyboard;
  Screen screen;
  AnswerReader reader;
  Console console;
};

// The keys for n page ends, and one more that a reading which returned in time never takes.
std::vector<std::string> returns_then_spare(int n) {
  std::vector<std::string> keys(static_cast<std::size_t>(n), "\r");
  keys.push_back("w");
  return keys;
}

int typing_pauses(std::initializer_list<Word> typed) {
  int n = 0;
  for (Word w : typed) n += static_cast<int>(sjis_text(w).size() / 2);
  return n;
}

// ---------------------------------------------------------------------------- page files

struct PageLayout {
  const char* name;
  std::string_view bytes;
  std::size_t size;
  std::size_t lines;
  std::size_t heading_line;
  const char* heading;
  const char* prompt;
};

const PageLayout kPages[] = {
    {"c1", embedded::page_c1, 743, 23, 2, "            高 血 圧 概 論",
     "               　続きがあります。RET キーを押して下さい。"},
    {"c2", embedded::page_c2, 1203, 22, 1, "        高血圧に使用される薬剤の要約 （その１）",
     "                   続きがあります RET キーを押して下さい。"},
    {"c3", embedded::page_c3, 1350, 21, 1, "　　　　血圧降下剤の副作用の要約 （その２）",
     "　　　　　　　　「高血圧概論」を終わります RET キーを押して下さい。"},
    {"e1", embedded::page_e1, 1601, 23, 1, "            高血圧剤服用の感想",
     "                  ＲＥＴキーを押して下さい。"},
};

// The page files as built into the program: sizes, lines, widths, heading and prompt. The
// prompt is the last line and has no line end, so the cursor stays right after it.
TEST(ReadingPages, Layout) {
  for (const PageLayout& page : kPages) {
    SCOPED_TRACE(page.name);
    EXPECT_EQ(page.bytes.size(), page.size);
    const std::vector<std::string> lines = lines_of(page.bytes);
    EXPECT_EQ(lines.size(), page.lines);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      SCOPED_TRACE("line " + std::to_string(i + 1));
      EXPECT_LE(columns_of(lines[i]), 79);
      EXPECT_EQ(lines[i].find_first_of("\r\n"), std::string::npos);
    }
    ASSERT_GE(lines.size(), page.heading_line);
    EXPECT_EQ(lines[page.heading_line - 1], sjis(page.heading));
    EXPECT_EQ(lines.back(), sjis(page.prompt));
  }
}

// ---------------------------------------------------------------------------- readings

// b: twelve rows typed under the heading and this edition's line under them, no bell and no
// wait.
TEST(Readings, UsageGuide) {
  ReadingConsole app;  // no keys: a wait would throw
  usage_guide(app.console);
  const ConsoleModel m = app.model();
  EXPECT_TRUE(screen_is(m, {{1, std::string(9, ' ') + word(guide_title)},
                            {3, word(guide_row_3)},
                            {4, word(guide_row_4)},
                            {5, word(guide_row_5)},
                            {7, word(guide_row_7)},
                            {8, word(guide_row_8)},
                            {10, word(guide_row_10)},
                            {11, word(guide_row_11)},
                            {13, word(guide_row_13)},
                            {14, word(guide_row_14)},
                            {15, word(guide_row_15)},
                            {17, word(guide_row_17)},
                            {18, word(guide_row_18)},
                            {20, word(guide_note)}}));
  EXPECT_EQ(m.text_at(1, 10, 17), sjis("使 い 方 の 案 内"));
  EXPECT_EQ(m.text_at(14, 1, 60),
            sjis("   るデシジョン・メーキングのアドバイスを受けるために上記の "));
  EXPECT_EQ(m.text_at(18, 1, 51), sjis("   英文字の終わりには必ずﾋﾟﾘｵﾄﾞ｢.｣をつけて下さい。 "));
  EXPECT_EQ(m.attribute_at(1, 10), (std::vector<int>{4, 37}));
  for (int row : {3, 8, 15}) EXPECT_EQ(m.attribute_at(row, 1), std::vector<int>{37}) << row;
  for (int row : {17, 18}) EXPECT_EQ(m.attribute_at(row, 1), std::vector<int>{32}) << row;
  EXPECT_EQ(m.attribute_at(20, 1), std::vector<int>{33});
  EXPECT_EQ(m.bells(), 0);
  EXPECT_EQ(app.pauses(),
            typing_pauses({guide_title, guide_row_3, guide_row_4, guide_row_5, guide_row_7,
                           guide_row_8, guide_row_10, guide_row_11, guide_row_13, guide_row_14,
                           guide_row_15, guide_row_17, guide_row_18, guide_note}));
}

// c and e: each page fills the screen from the top-left corner, at once and in attribute 0,
// and waits with the cursor right after its prompt; the reading returns after the last one.
TEST(Readings, PagesWaitForReturnAfterEachPage) {
  struct Case {
    const char* name;
    void (*reading)(Console&);
    std::vector<const PageLayout*> pages;
  };
  const Case cases[] = {
      {"c", overview_reading, {&kPages[0], &kPages[1], &kPages[2]}},
      {"e", impressions_reading, {&kPages[3]}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int waits = static_cast<int>(c.pages.size());
    ReadingConsole app(returns_then_spare(waits));
    app.screen.set_attributes(Sgr::yellow);  // as the return prompt leaves it
    c.reading(app.console);
    EXPECT_EQ(app.keyboard.keys_taken(), c.pages.size());
    EXPECT_EQ(app.pauses(), 0);
    for (std::size_t i = 0; i < c.pages.size(); ++i) {
      const PageLayout& page = *c.pages[i];
      SCOPED_TRACE(page.name);
      const ConsoleModel m = app.at_wait(i);
      const std::vector<std::string> lines = lines_of(page.bytes);
      std::vector<ExpectedRow> rows;
      for (std::size_t r = 0; r < lines.size(); ++r) {
        rows.push_back({static_cast<int>(r + 1), lines[r]});
      }
      EXPECT_TRUE(screen_is(m, rows));
      EXPECT_EQ(m.row(), static_cast<int>(page.lines));
      EXPECT_EQ(m.column(), columns_of(sjis(page.prompt)) + 1);
      EXPECT_EQ(m.attribute(), std::vector<int>{});
      EXPECT_EQ(m.attribute_at(static_cast<int>(page.heading_line), 13), std::vector<int>{});
    }
    // One Return fewer and the reading is still waiting.
    ReadingConsole short_of_one(std::vector<std::string>(c.pages.size() - 1, "\r"));
    EXPECT_THROW(c.reading(short_of_one.console), StillWaiting);
  }
}

// d1: the frame over the whole table with its heading over the top edge, the table rows from
// column 10, the notice, the prompt and the caveat below the frame in yellow, one Return with
// the cursor after the prompt; d2: the second table typed at once after it and its note in
// yellow under it, with no wait.
TEST(Readings, SideEffectTables) {
  ReadingConsole app(returns_then_spare(1));
  side_effect_reading(app.console);
  EXPECT_EQ(app.keyboard.keys_taken(), 1u);

  const ConsoleModel d1 = app.at_wait(0);
  EXPECT_EQ(d1.bells(), 1);
  struct Cell {
    int row, column;
    std::string text;
    std::vector<int> attribute;
  };
  const std::vector<Cell> cells = {
      {1, 1, kCorner, {36}},
      {1, 13, kEdge, {36}},
      {1, 77, kCorner, {36}},
      {2, 77, kSide, {36}},
      {22, 77, kSide, {36}},
      {12, 1, kSide, {36}},
      {23, 1, kCorner, {36}},
      {23, 41, kEdge, {36}},
      {23, 77, kCorner, {36}},
      {1, 15, sjis("高血圧に使用される薬剤の副作用要約 "), {4, 37}},
      {1, 51, kEdge, {36}},
      {3, 10, sjis("薬品名"), {37}},
      {3, 25, sjis("副作用"), {37}},
      {3, 40, sjis("薬品名"), {37}},
      {3, 53, sjis("副作用"), {37}},
      {4, 10, std::string(60, '-'), {37}},
      {5, 10, sjis("サイアザイド系"), {37}},
      {5, 25, sjis("低Ｋ血症"), {37}},
      {5, 40, sjis("βブロッカー"), {37}},
      {5, 53, sjis("気管支喘息の誘発"), {37}},
      {10, 10, std::string(31, '-'), {37}},
      {10, 52, sjis("中枢神経抑制"), {37}},
      {11, 10, sjis("交感神経抑制剤"), {37}},
      {13, 25, sjis("性貧血(ﾒﾁﾙﾄﾞｰﾊﾞ)"), {37}},
      {14, 41, std::string(28, '-'), {37}},
      {15, 41, sjis("血管拡張剤"), {37}},
      {15, 53, sjis("反射性頻脈"), {37}},
      {17, 53, sjis("(ﾋﾄﾞﾗﾗｼﾞﾝ)"), {37}},
      {19, 53, sjis("耐性を生じる"), {37}},
      {20, 10, std::string(59, '-'), {37}},
      {21, 15, sjis("次に合併症がある場合に避けたい薬剤を要約します。"), {33}},
      {22, 15, sjis("RETキーを押して下さい。"), {33}},
      {24, 10, word(d1_caveat), {33}},
  };
  for (const Cell& c : cells) {
    SCOPED_TRACE("row " + std::to_string(c.row) + " column " + std::to_string(c.column));
    EXPECT_EQ(d1.text_at(c.row, c.column, columns_of(c.text)), c.text);
    EXPECT_EQ(d1.attribute_at(c.row, c.column), c.attribute);
  }
  for (int row = 3; row <= 20; ++row) EXPECT_TRUE(d1.is_blank(row, 9)) << row;
  EXPECT_TRUE(d1.is_blank(20, 69));
  EXPECT_EQ(d1.row(), 22);
  EXPECT_EQ(d1.column(), 38);

  const ConsoleModel d2 = app.model();
  EXPECT_EQ(d2.bells(), 2);
  const std::string rule = std::string(7, ' ') + std::string(52, '-');
  EXPECT_TRUE(screen_is(d2, {{5, sjis("          合併症がある場合に避けたい高血圧剤 ")},
                             {6, rule},
                             {7, sjis("           疾患       商品名           疾患　　　商品名 ")},
                             {8, rule},
                             {9, sjis("       腎障害  βブロッカー      糖尿病     サイアザイド系")},
                             {10, sjis("               ﾚﾆﾝｰｱﾝｷﾞｵﾃﾝｼﾝ系   高尿酸血症")},
                             {11, rule},
                             {12, sjis("       狭心症  ｱﾌﾟﾚｿﾞﾘﾝ          喘息       βブロッカー")},
                             {13, rule},
                             {15, std::string(7, ' ') + word(d2_caveat_15)},
                             {16, std::string(7, ' ') + word(d2_caveat_16)},
                             {17, std::string(7, ' ') + word(d2_caveat_17)},
                             {18, std::string(7, ' ') + word(d2_caveat_18)},
                             {19, std::string(7, ' ') + word(d2_caveat_19)},
                             {20, std::string(7, ' ') + word(d2_caveat_20)}}));
  for (int row = 5; row <= 13; ++row) {
    EXPECT_EQ(d2.attribute_at(row, 12), std::vector<int>{37}) << row;
  }
  for (int row = 15; row <= 20; ++row) {
    EXPECT_EQ(d2.attribute_at(row, 8), std::vector<int>{33}) << row;
  }
  // The note names the drugs that the table says to avoid, and tells the reader not to stop
  // one alone.
  std::string note;
  for (int row = 15; row <= 20; ++row) note += d2.row_text(row);
  for (const char* named : {"ＡＣＥ阻害剤", "ＡＲＢ", "サイアザイド系利尿剤", "βブロッカー",
                            "自己判断で薬をやめたり減らしたりせず", "医師に相談"}) {
    EXPECT_NE(note.find(sjis(named)), std::string::npos) << named;
  }
  EXPECT_EQ(
      app.pauses(),
      typing_pauses({d1_title,         d1_row_3,     d1_row_4,     d1_row_5,     d1_row_6,
                     d1_row_7,         d1_row_8,     d1_row_9,     d1_row_10,    d1_row_11,
                     d1_row_12,        d1_row_13,    d1_row_14,    d1_row_15,    d1_row_16,
                     d1_row_17,        d1_row_18,    d1_row_19,    d1_row_20,    d1_next_notice,
                     d1_return_prompt, d2_title,     d2_rule,      d2_header,    d2_rule,
                     d2_row_9,         d2_row_10,    d2_rule,      d2_row_12,    d2_rule,
                     d1_caveat,        d2_caveat_15, d2_caveat_16, d2_caveat_17, d2_caveat_18,
                     d2_caveat_19,     d2_caveat_20}));

  ReadingConsole no_return;
  EXPECT_THROW(side_effect_reading(no_return.console), StillWaiting);
}

// A wrong key at a page end rings once, its echo is wiped without touching what stands beside
// the prompt (on d1 the frame's side), and the page goes on waiting for Return.
TEST(Readings, WrongKeyAtPageEndLeavesNoTrace) {
  struct Case {
    const char* name;
    void (*reading)(Console&);
    std::size_t pages_before;  // pages passed with Return before the one with the wrong key
    std::string key;
    int row, column;  // where the echo lands
  };
  const Case cases[] = {
      {"letter on e1", impressions_reading, 0, "x", 23, 45},
      {"double-byte character on e1", impressions_reading, 0, sjis("あ"), 23, 45},
      {"control key on e1", impressions_reading, 0, "\x1b", 23, 45},
      {"letter on c3", overview_reading, 2, "q", 21, 68},
      {"double-byte character on d1", side_effect_reading, 0, sjis("表"), 22, 38},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> keys(c.pages_before, "\r");
    keys.insert(keys.end(), {c.key, c.key, "\r", "w"});
    ReadingConsole app(keys);
    c.reading(app.console);
    const std::size_t first = c.pages_before;
    EXPECT_EQ(app.keyboard.keys_taken(), first + 3);

    const ConsoleModel waiting = app.at_wait(first);
    const ConsoleModel echoed = app.model_of(app.keyboard.after_echo(first));
    const ConsoleModel wiped = app.at_wait(first + 1);
    const ConsoleModel wiped_again = app.at_wait(first + 2);
    ASSERT_EQ(waiting.row(), c.row);
    ASSERT_EQ(waiting.column(), c.column);
    if (c.key[0] != '\x1b') {
      EXPECT_FALSE(echoed.is_blank(c.row, c.column)) << "no echo to wipe";
    }
    for (const ConsoleModel* after : {&wiped, &wiped_again}) {
      for (int row = 1; row <= ConsoleModel::kRows; ++row) {
        EXPECT_EQ(after->row_text(row), waiting.row_text(row)) << "row " << row << "\n"
                                                               << after->render_utf8();
      }
      EXPECT_EQ(after->row(), c.row);
      EXPECT_EQ(after->column(), c.column);
    }
    EXPECT_EQ(wiped.bells() - waiting.bells(), 1);
    EXPECT_EQ(wiped_again.bells() - waiting.bells(), 2);
  }
}

// z: the memo, the framed afterword and the exit control word, with the cursor at the start
// of row 17 when it is sent; then the program's exit code 0, without a key.
TEST(Readings, ExitScreen) {
  ReadingConsole app;
  EXPECT_EQ(exit_screen(app.console), 0);
  const std::string ending = "\x1b" + word(exit_mode_sequence);
  const std::string& out = app.output.bytes();
  ASSERT_TRUE(out.ends_with(ending));
  const ConsoleModel before_end = app.model_of(out.size() - ending.size());
  EXPECT_EQ(before_end.row(), 17);
  EXPECT_EQ(before_end.column(), 1);

  const ConsoleModel m = app.model();
  EXPECT_EQ(m.bells(), 1);
  const std::string precautions = word(memo_precautions);
  const std::string nursing = word(memo_nursing);
  struct Cell {
    int row, column;
    std::string text;
    std::vector<int> attribute;
  };
  std::vector<Cell> cells = {
      {1, 15, sjis("高 血 圧 治 療 の 覚 え 書 き "), {4, 37}},
      {3, 1, precautions.substr(0, 80), {36}},
      {4, 1, precautions.substr(80), {36}},
      {5, 1, nursing.substr(0, 80), {37}},
      {6, 1, nursing.substr(80), {37}},
      {8, 7, kCorner + kEdge + kEdge + kEdge, {36}},
      {8, 20, sjis("あとがき "), {4, 37}},
      {8, 29, kEdge, {36}},
      {8, 45, kCorner, {36}},
      {9, 45, kSide, {36}},
      {16, 45, kSide, {36}},
      {12, 7, kSide, {36}},
      {17, 7, kCorner + kEdge, {36}},
      {17, 45, kCorner, {36}},
  };
  const Word afterword[] = {afterword_1, afterword_2, afterword_3,
                            afterword_4, afterword_5, afterword_6};
  for (int i = 0; i < 6; ++i) cells.push_back({10 + i, 10, word(afterword[i]), {37}});
  for (const Cell& c : cells) {
    SCOPED_TRACE("row " + std::to_string(c.row) + " column " + std::to_string(c.column));
    EXPECT_EQ(m.text_at(c.row, c.column, columns_of(c.text)), c.text);
    EXPECT_EQ(m.attribute_at(c.row, c.column), c.attribute);
  }
  EXPECT_TRUE(m.is_blank(4, 19));
  EXPECT_TRUE(m.is_blank(6, 60));
  EXPECT_TRUE(m.is_blank(10, 9));
  EXPECT_TRUE(m.is_blank(18, 7));
  // The memo lines are shown at once; only the afterword is typed.
  EXPECT_EQ(app.pauses(), typing_pauses({afterword_title, afterword_1, afterword_2, afterword_3,
                                         afterword_4, afterword_5, afterword_6}));
}

}  // namespace
}  // namespace bpconsult
