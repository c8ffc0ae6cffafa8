// Whole runs of the program in a real terminal: tmux, 80x25, UTF-8, once drawing the
// ambiguous-width characters one column wide and once two. Every screen is compared cell for
// cell, rendition included, with what the target console shows for the same keys: the same
// key script is read by the program from a redirected input, its raw Shift-JIS stream (with
// the echo of the keys put in where they were read) goes into the console model, and the
// model's cells, in the glyphs the terminal layer uses, are the expected screen.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/terminal/encoding.h"
#include "support/console_model.h"
#include "support/process.h"
#include "support/tmux_session.h"

namespace bpconsult {
namespace {

using testing::CellAttr;
using testing::ConsoleModel;
using testing::sjis;
using testing::TerminalCell;
using testing::TerminalScreen;
using testing::TmuxSession;
using namespace std::chrono_literals;

// The glyph a UTF-8 terminal gets for a character of the target console.
std::string glyph_of(const std::string& bytes) {
  if (bytes == "\x86\xA3") return std::string(kHorizontalPieceGlyph);
  if (bytes == "\x86\xA5") return std::string(kVerticalPieceGlyph);
  return testing::utf8(bytes);
}

// What the terminal must show for the target console's screen. A double-byte character
// takes its two columns; when the terminal draws it in one, the second one is the blank the
// terminal layer writes there first, in the same rendition.
TerminalScreen expected_screen(const ConsoleModel& model, bool wide_ambiguous) {
  TerminalScreen screen;
  for (int row = 1; row <= ConsoleModel::kRows; ++row) {
    for (int column = 1; column <= ConsoleModel::kColumns; ++column) {
      const ConsoleModel::Cell& cell = model.cell(row, column);
      if (cell.continuation) continue;  // written with the first column
      TerminalCell& out = screen.at(row, column);
      out.attr = testing::apply_sgr(CellAttr{}, cell.attribute);
      out.text = glyph_of(cell.bytes);
      if (cell.bytes.size() == 2 && column < ConsoleModel::kColumns) {
        TerminalCell& second = screen.at(row, column + 1);
        second.attr = out.attr;
        const int width =
            testing::terminal_width(testing::first_code_point(out.text), wide_ambiguous);
        second.text.assign(width == 2 ? 0 : 1, ' ');
      }
    }
  }
  screen.cursor_row = model.row();
  screen.cursor_column = std::min(model.column(), ConsoleModel::kColumns);
  return screen;
}

// One piece of the key script and the screen the program waits at afterwards.
struct Step {
  std::string shows;
  std::string text = {};   // typed as it is (UTF-8)
  std::string key = {};    // then this key, by its tmux name, when given
  std::string input = {};  // the same keys as a redirected input gives them to the program
  std::string echo = {};   // what the echo of these keys does on the target console (Shift-JIS)
};

Step press(char key, std::string shows) {
  const std::string k(1, key);
  return {std::move(shows), k, "", k, k};
}
Step press_return(std::string shows) {
  return {std::move(shows), "", "Enter", "\r", "\r"};
}
// An answer typed at a question and ended with Return.
Step answer(const std::string& utf8, std::string shows) {
  return {std::move(shows), utf8, "Enter", sjis(utf8) + "\n", sjis(utf8) + "\r"};
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The program in a tmux pane, inside a shell script that notes the terminal's modes before
// and after it, its process id and how it ended; and beside it, the reference.
class TmuxRun {
 public:
  explicit TmuxRun(bool wide_ambiguous) : wide_(wide_ambiguous) {}

  // Why the run cannot take place here, or "".
  std::string start() {
    // The shell outlives Ctrl+C through a trap of its own; unlike an ignored signal, a trap
    // is not handed on, so the program starts with the default disposition as usual.
    const std::string script = R"(trap : INT
stty -g > before
sh -c 'echo $$ > pid; exec "$0"' ')" +
                               testing::program_path() + R"('
code=$?
stty -g > after
echo $code > code.part && mv code.part code
exec sleep 600
)";
    std::ofstream(session_.dir() + "/run.sh") << script;
    return session_.start("sh run.sh", wide_);
  }

  TmuxSession& session() { return session_; }

  // Types the step and waits until the terminal shows what the target console shows then.
  ::testing::AssertionResult take(const Step& step) {
    if (!step.text.empty()) session_.send_text(step.text);
    if (!step.key.empty()) session_.send_key(step.key);
    if (!step.input.empty() || !started_) {
      started_ = true;
      input_ += step.input;
      testing::ProcessOptions options;
      options.input = input_;
      const testing::ProcessResult run = testing::run_process({testing::program_path()}, options);
      if (!run.exited || run.exit_code != 0 || run.out.compare(0, raw_.size(), raw_) != 0) {
        return ::testing::AssertionFailure()
               << "the redirected run of the keys up to '" << step.shows
               << "' is no continuation of the one before (exit code " << run.exit_code
               << ", signal " << run.signal << ")";
      }
      stream_ += step.echo + run.out.substr(raw_.size());
      raw_ = run.out;
    } else {
      stream_ += step.echo;
    }
    ConsoleModel model;
    model.feed(stream_);
    const TerminalScreen expected = expected_screen(model, wide_);
    std::string differences;
    if (settle_on(expected, &differences)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << (wide_ ? "[ambiguous wide] " : "[ambiguous narrow] ") << "the screen '" << step.shows
           << "' differs from the target console's:\n"
           << differences;
  }

  const TerminalScreen& shown() const { return shown_; }

  struct End {
    std::string code;  // the exit status as the shell saw it: 128 + n when killed by signal n
    std::string modes_before;
    std::string modes_after;
  };
  // Waits until the program has ended and the script has noted the terminal's modes.
  std::optional<End> wait_for_end() {
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    while (!std::filesystem::exists(session_.dir() + "/code")) {
      if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
      std::this_thread::sleep_for(20ms);
    }
    auto line = [&](const char* name) {
      std::string text = read_file(session_.dir() + "/" + name);
      while (!text.empty() && text.back() == '\n') text.pop_back();
      return text;
    };
    return End{line("code"), line("before"), line("after")};
  }

  // The program's process id, once the script has started it.
  pid_t program_pid() {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    for (;;) {
      std::istringstream text(read_file(session_.dir() + "/pid"));
      pid_t pid = 0;
      if (text >> pid && pid > 0) return pid;
      if (std::chrono::steady_clock::now() > deadline) return 0;
      std::this_thread::sleep_for(10ms);
    }
  }

 private:
  // Polls the pane until it shows the expected screen. Gives up when it has stood still
  // elsewhere for two seconds (the program waits for a key, or is stuck), or after 20 s.
  bool settle_on(const TerminalScreen& expected, std::string* differences) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    auto still_since = std::chrono::steady_clock::now();
    std::optional<TerminalScreen> previous;
    for (;;) {
      shown_ = session_.capture();
      if (testing::same_screen(expected, shown_, nullptr)) return true;
      const auto now = std::chrono::steady_clock::now();
      if (!previous || !testing::same_screen(*previous, shown_, nullptr)) {
        previous = shown_;
        still_since = now;
      } else if (now - still_since > 2s || now > deadline) {
        return testing::same_screen(expected, shown_, differences);
      }
      std::this_thread::sleep_for(25ms);
    }
  }

  bool wide_;
  TmuxSession session_;   // its directory holds the script and the files the script writes
  bool started_ = false;  // whether the reference has run
  std::string input_;     // every key so far, as the redirected run reads them
  std::string raw_;       // the redirected run's output for them
  std::string stream_;    // that output with the echo of the keys put in where they were read
  TerminalScreen shown_;
};

const TerminalCell& first_character(const TerminalScreen& screen, int row, int from = 1) {
  for (int column = from; column <= TerminalScreen::kColumns; ++column) {
    if (screen.at(row, column).text != " ") return screen.at(row, column);
  }
  return screen.at(row, TerminalScreen::kColumns);
}

// The things most easily lost on a terminal of today, checked on the shown screen itself.
void question_frame_right_side(const TerminalScreen& screen) {
  SCOPED_TRACE("the right side of the question frame, columns 79 and 80");
  for (int row : {1, 3}) EXPECT_EQ(screen.at(row, 79).text, "\u203B") << "row " << row;
  EXPECT_EQ(screen.at(2, 79).text, "\uFF5C");
  EXPECT_EQ(screen.at(2, 80).text, "");
  EXPECT_EQ(screen.at(2, 79).attr.foreground, 6);
}

void echo_renditions(const TerminalScreen& screen) {
  for (int row = 7; row <= 10; ++row) {
    SCOPED_TRACE("answer on row " + std::to_string(row));
    const CellAttr attr = first_character(screen, row).attr;
    EXPECT_TRUE(attr.blink());
    EXPECT_EQ(attr.foreground, 2);
  }
  for (int row : {12, 13, 14}) {
    SCOPED_TRACE("conclusion or closing text on row " + std::to_string(row));
    const CellAttr attr = first_character(screen, row).attr;
    EXPECT_EQ(testing::describe(attr), "fg 33") << "no blink, no underline";
  }
}

void result_renditions(const TerminalScreen& screen) {
  for (int row : {3, 6, 9, 12, 15, 18}) {
    SCOPED_TRACE("result text on row " + std::to_string(row));
    EXPECT_EQ(testing::describe(first_character(screen, row, 3).attr), "fg 37") << "plain white";
  }
}

class ProgramTmuxTest : public ::testing::TestWithParam<bool> {};

std::string width_name(const ::testing::TestParamInfo<bool>& info) {
  return info.param ? "AmbiguousWide" : "AmbiguousNarrow";
}

// Every screen of the program, from the title to the exit screen, through one consultation
// with an invalid answer and every reading; the run ends with exit code 0, the cursor at the
// start of row 17 and the terminal's modes as they were.
TEST_P(ProgramTmuxTest, EveryScreenCellForCell) {
  TmuxRun run(GetParam());
  if (std::string why = run.start(); !why.empty()) GTEST_SKIP() << why;
  const Step steps[] = {
      {"title screen with its cascades"},
      press('w', "main menu"),
      press('a', "question 1"),
      answer("high.", "invalid answer, with its message and listing"),
      answer("up.", "question 2"),
      answer("unch.", "question 3"),
      answer("down.", "question 4"),
      answer("low-medium.", "echo screen"),
      press_return("result screen"),
      press('w', "main menu after the consultation"),
      press('b', "usage guide"),
      press('w', "main menu after the usage guide"),
      press('c', "overview, page 1"),
      press_return("overview, page 2"),
      press_return("overview, page 3"),
      press_return("return prompt after the overview"),
      press('w', "main menu after the overview"),
      press('d', "side effects of the drug classes"),
      press_return("drugs to avoid with complications"),
      press('w', "main menu after the tables"),
      press('e', "impressions"),
      press_return("return prompt after the impressions"),
      press('w', "main menu after the impressions"),
      press('z', "exit screen"),
  };
  std::vector<std::pair<std::string, std::function<void(const TerminalScreen&)>>> checks = {
      {"question 1", question_frame_right_side},
      {"echo screen", echo_renditions},
      {"result screen", result_renditions},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.shows);
    EXPECT_TRUE(run.take(step));
    for (const auto& [name, check] : checks) {
      if (name == step.shows) check(run.shown());
    }
  }
  EXPECT_EQ(run.shown().cursor_row, 17);
  EXPECT_EQ(run.shown().cursor_column, 1);
  const std::optional<TmuxRun::End> end = run.wait_for_end();
  ASSERT_TRUE(end.has_value()) << "the program did not end after the exit screen";
  EXPECT_EQ(end->code, "0");
  EXPECT_EQ(end->modes_after, end->modes_before) << "stty -g before and after the run";
}

// Japanese typed into an answer reaches the program as Shift-JIS: it is echoed in its two
// columns, Backspace takes it away whole, a character without a Shift-JIS form is refused,
// and the answer is refused as an invalid one.
TEST_P(ProgramTmuxTest, JapaneseTypedIntoAnAnswer) {
  TmuxRun run(GetParam());
  if (std::string why = run.start(); !why.empty()) GTEST_SKIP() << why;
  const Step steps[] = {
      {"title screen"},
      press('w', "main menu"),
      press('a', "question 1"),
      {"高い echoed after the question", "高い", "", "", sjis("高い")},
      {"い erased, both columns", "", "BSpace", "", "\b\b  \b\b"},
      {"※ echoed in its two columns", "※", "", "", sjis("※")},
      {"※ erased, both columns", "", "BSpace", "", "\b\b  \b\b"},
      {"a character without a Shift-JIS form refused", "\U0001F600", "", "", ""},
      {"高. refused as an invalid answer", ".", "Enter", sjis("高.") + "\n", ".\r"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.shows);
    EXPECT_TRUE(run.take(step));
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, ProgramTmuxTest, ::testing::Values(false, true), width_name);

// Every way out of the program other than the exit screen leaves the terminal's modes as
// they were, and ends with the exit status its way calls for.
TEST(ProgramTmuxEnd, EveryWayOutRestoresTheTerminal) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::function<void(TmuxRun&)> end;
    std::string code;  // as the shell reports it: 143 for killed by SIGTERM
  };
  const auto press_key = [](const char* key) {
    return [key](TmuxRun& run) { run.session().send_key(key); };
  };
  const auto terminate = [](TmuxRun& run) {
    const pid_t pid = run.program_pid();
    ASSERT_GT(pid, 0);
    ::kill(pid, SIGTERM);
  };
  const auto while_typing = [](std::function<void(TmuxRun&)> action) {
    // The usage guide types its lines slowly for seconds; the end comes in the middle.
    return [action](TmuxRun& run) {
      run.session().send_text("b");
      std::this_thread::sleep_for(400ms);
      action(run);
    };
  };
  const Case cases[] = {
      {"Ctrl+C at the menu", {press('w', "main menu")}, press_key("C-c"), "0"},
      {"Ctrl+C while a page is typed",
       {press('w', "main menu")},
       while_typing(press_key("C-c")),
       "0"},
      {"Ctrl+D on an empty answer",
       {press('w', "main menu"), press('a', "question 1")},
       press_key("C-d"),
       "0"},
      {"SIGTERM at an answer",
       {press('w', "main menu"), press('a', "question 1")},
       terminate,
       "143"},
      {"SIGTERM while a page is typed", {press('w', "main menu")}, while_typing(terminate), "143"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TmuxRun run(false);
    if (std::string why = run.start(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(run.take({"title screen"}));
    for (const Step& step : c.steps) ASSERT_TRUE(run.take(step));
    c.end(run);
    const std::optional<TmuxRun::End> end = run.wait_for_end();
    ASSERT_TRUE(end.has_value()) << "the program did not end";
    EXPECT_EQ(end->code, c.code);
    EXPECT_FALSE(end->modes_before.empty());
    EXPECT_EQ(end->modes_after, end->modes_before) << "stty -g before and after the run";
  }
}

}  // namespace
}  // namespace bpconsult
