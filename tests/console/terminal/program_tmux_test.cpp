// SPDX-License-Identifier: MIT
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

#include "support/process.h"
#include "support/tmux_session.h"
#include "support/tour.h"

namespace bpconsult {
namespace {

using testing::CellAttr;
using testing::press;
using testing::sjis;
using testing::Step;
using testing::TerminalCell;
using testing::TerminalScreen;
using testing::TmuxSession;
using namespace std::chrono_literals;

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
  // The program runs with the arguments, which are plain words of the test's own.
  explicit TmuxRun(bool wide_ambiguous, std::vector<std::string> arguments = {})
      : wide_(wide_ambiguous), arguments_(std::move(arguments)), tour_{terminal_, arguments_} {}

  // Why the run cannot take place here, or "". The shell lines of after run once the program
  // has ended and its exit status is noted.
  std::string start(const std::string& after = "") {
    std::string words;
    for (const std::string& argument : arguments_) words += " " + argument;
    // The shell outlives Ctrl+C through a trap of its own; unlike an ignored signal, a trap
    // is not handed on, so the program starts with the default disposition as usual.
    const std::string script = R"(trap : INT
stty -g > before
sh -c 'echo $$ > pid; exec "$0")" +
                               words + R"(' ')" + testing::program_path() + R"('
code=$?
stty -g > after
echo $code > code.part && mv code.part code
)" + after + R"(
exec sleep 600
)";
    std::ofstream(session_.dir() + "/run.sh") << script;
    return session_.start("sh run.sh", wide_);
  }

  TmuxSession& session() { return session_; }

  // Types the step and waits until the terminal shows what the target console shows then.
  ::testing::AssertionResult take(const testing::Step& step) { return tour_.take(step); }

  const TerminalScreen& shown() const { return tour_.shown(); }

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
  bool wide_;
  std::vector<std::string> arguments_;
  TmuxSession session_;  // its directory holds the script and the files the script writes
  testing::TmuxTerminal terminal_{session_};
  testing::TourRun tour_;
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
// start of row 18 (below the exit screen's frame) and the terminal's modes as they were.
TEST_P(ProgramTmuxTest, EveryScreenCellForCell) {
  TmuxRun run(GetParam());
  if (std::string why = run.start(); !why.empty()) GTEST_SKIP() << why;
  const std::vector<Step> steps = testing::whole_tour();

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
  EXPECT_EQ(run.shown().cursor_row, 18);
  EXPECT_EQ(run.shown().cursor_column, 1);
  const std::optional<TmuxRun::End> end = run.wait_for_end();
  ASSERT_TRUE(end.has_value()) << "the program did not end after the exit screen";
  EXPECT_EQ(end->code, "0");
  EXPECT_EQ(end->modes_after, end->modes_before) << "stty -g before and after the run";
}

// The marks of the explanation screen as the terminal shows them: the held frames' mark and
// number in yellow, the failed conditions' mark in red.
void explanation_marks(const TerminalScreen& screen) {
  for (int row : {12, 21}) {  // frames 10 and 17
    SCOPED_TRACE("held frame on row " + std::to_string(row));
    EXPECT_EQ(screen.at(row, 3).text, "\u25CE");
    EXPECT_EQ(screen.at(row, 3).attr.foreground, 3);
    EXPECT_EQ(screen.at(row, 6).attr.foreground, 3);
  }
  for (int row : {3, 7, 16, 20}) {  // frames 1, 5, 12 and 16: the first condition fails
    SCOPED_TRACE("failed frame on row " + std::to_string(row));
    EXPECT_EQ(first_character(screen, row, 7).text, "\u00D7");
    EXPECT_EQ(first_character(screen, row, 7).attr.foreground, 1);
  }
}

// With --explain, every screen of two consultations to the screen of the frame search and on
// to the exit screen, cell for cell; the run ends as usual.
TEST_P(ProgramTmuxTest, ExplainedConsultationsCellForCell) {
  TmuxRun run(GetParam(), testing::kExplainArguments);
  if (std::string why = run.start(); !why.empty()) GTEST_SKIP() << why;
  for (const Step& step : testing::explained_tour()) {
    SCOPED_TRACE(step.shows);
    EXPECT_TRUE(run.take(step));
    if (step.shows.starts_with("explanation: nine")) explanation_marks(run.shown());
  }
  const std::optional<TmuxRun::End> end = run.wait_for_end();
  ASSERT_TRUE(end.has_value()) << "the program did not end after the exit screen";
  EXPECT_EQ(end->code, "0");
  EXPECT_EQ(end->modes_after, end->modes_before) << "stty -g before and after the run";
}

// With --tutor, the WHY screens and every what-if screen of a scripted key sequence, cell
// for cell, the changed frames standing out in underlined magenta; the run ends as usual.
TEST_P(ProgramTmuxTest, TutorCellForCell) {
  TmuxRun run(GetParam(), testing::kTutorArguments);
  if (std::string why = run.start(); !why.empty()) GTEST_SKIP() << why;
  for (const Step& step : testing::tutor_tour()) {
    SCOPED_TRACE(step.shows);
    EXPECT_TRUE(run.take(step));
    if (step.shows == "what-if: recovery down, frames 7 to 10 changed") {
      for (int row : {9, 10, 11, 12}) {  // frames 7 to 10: their marks changed
        SCOPED_TRACE("frame on row " + std::to_string(row));
        EXPECT_EQ(run.shown().at(row, 6).attr.foreground, 5);
        EXPECT_TRUE(run.shown().at(row, 6).attr.underline());
      }
      EXPECT_EQ(run.shown().at(13, 6).attr.foreground, 7);  // frame 11, untried both times
    }
  }
  const std::optional<TmuxRun::End> end = run.wait_for_end();
  ASSERT_TRUE(end.has_value()) << "the program did not end after the exit screen";
  EXPECT_EQ(end->code, "0");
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

// The first and the last row of the usage guide, which types its rows slowly for seconds.
constexpr const char* kGuideFirstRow = "1. 入力は，";
constexpr const char* kGuideLastRow = "をつけて下さい。";

// Every way out of the program other than the exit screen leaves the terminal's modes as
// they were, and ends with the exit status its way calls for. An end while a page is typed
// comes once the guide's first row is on the screen, and its last row never comes.
TEST(ProgramTmuxEnd, EveryWayOutRestoresTheTerminal) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    bool while_typing;  // b, then the end once the guide has begun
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
  const Case cases[] = {
      {"Ctrl+C at the menu", {press('w', "main menu")}, false, press_key("C-c"), "0"},
      {"Ctrl+C while a page is typed", {press('w', "main menu")}, true, press_key("C-c"), "0"},
      {"Ctrl+D on an empty answer",
       {press('w', "main menu"), press('a', "question 1")},
       false,
       press_key("C-d"),
       "0"},
      {"SIGTERM at an answer",
       {press('w', "main menu"), press('a', "question 1")},
       false,
       terminate,
       "143"},
      {"SIGTERM while a page is typed", {press('w', "main menu")}, true, terminate, "143"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TmuxRun run(false);
    if (std::string why = run.start(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(run.take({"title screen"}));
    for (const Step& step : c.steps) ASSERT_TRUE(run.take(step));
    if (c.while_typing) {
      run.session().send_text("b");
      const std::string shown = run.session().wait_for_text(kGuideFirstRow);
      ASSERT_NE(shown.find(kGuideFirstRow), std::string::npos) << "the guide did not begin:\n"
                                                               << shown;
    }
    c.end(run);
    const std::optional<TmuxRun::End> end = run.wait_for_end();
    ASSERT_TRUE(end.has_value()) << "the program did not end";
    EXPECT_EQ(end->code, c.code);
    EXPECT_FALSE(end->modes_before.empty());
    EXPECT_EQ(end->modes_after, end->modes_before) << "stty -g before and after the run";
    if (c.while_typing) {
      const std::string shown = run.session().capture_text();
      EXPECT_NE(shown.find(kGuideFirstRow), std::string::npos) << shown;
      EXPECT_EQ(shown.find(kGuideLastRow), std::string::npos)
          << "the end came after the guide was typed:\n"
          << shown;
    }
  }
}

// After the exit screen and after Ctrl+C at the menu, the program leaves the cursor at the
// start of the line below the last screen (checked against the console model by the ending
// step, the break mark included), and the shell's next line starts there: every other row
// stays as it was.
TEST(ProgramTmuxEnd, ShellsNextLineStartsBelowTheLastScreen) {
  const struct {
    const char* name;
    Step end;
  } cases[] = {
      {"z", testing::ending(press('z', "exit screen"))},
      {"Ctrl+C at the menu", testing::ending({"the break mark at the menu", "", "C-c", "", "^C"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TmuxRun run(false);
    // The shell's line waits for the test to have seen the last screen.
    const std::string shell_line = "EXIT=0$";
    if (std::string why =
            run.start("while [ ! -e go ]; do sleep 0.05; done\nprintf 'EXIT=%s$' $code");
        !why.empty()) {
      GTEST_SKIP() << why;
    }
    ASSERT_TRUE(run.take({"title screen"}));
    ASSERT_TRUE(run.take(press('w', "main menu")));
    ASSERT_TRUE(run.take(c.end));
    const TerminalScreen last = run.shown();
    std::ofstream(run.session().dir() + "/go").close();
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    TerminalScreen after = run.session().capture();
    while (after.at(last.cursor_row, 1).text != "E" &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(20ms);
      after = run.session().capture();
    }
    TerminalScreen expected = last;
    for (std::size_t i = 0; i < shell_line.size(); ++i) {
      expected.at(last.cursor_row, 1 + static_cast<int>(i)) =
          TerminalCell{std::string(1, shell_line[i]), {}};
    }
    expected.cursor_column = 1 + static_cast<int>(shell_line.size());
    std::string differences;
    EXPECT_TRUE(testing::same_screen(expected, after, &differences)) << differences;
  }
}

}  // namespace
}  // namespace bpconsult
