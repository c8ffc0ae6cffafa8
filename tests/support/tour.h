// SPDX-License-Identifier: MIT
// Whole runs of the program in a real terminal, screen by screen: the keys of a step are typed
// into the terminal, and the screen it settles on is compared cell for cell, rendition
// included, with what the target console shows for the same keys. The same keys are read by
// the program from a redirected input; its raw Shift-JIS stream (with the echo of the keys put
// in where they were read) goes into the console model, and the model's cells, in the glyphs
// the terminal layer uses, are the expected screen.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/console_model.h"
#include "support/tmux_session.h"

namespace bpconsult::testing {

// How wide a terminal draws a character: 1 or 2 columns (0 for one it does not advance on).
using WidthRule = std::function<int(char32_t)>;

// The glyph a UTF-8 terminal gets for a character of the target console.
std::string glyph_of(const std::string& sjis_bytes);

// What the terminal must show for the target console's screen. A double-byte character
// takes its two columns; when the terminal draws it in one, the second one is the blank the
// terminal layer writes there first, in the same rendition.
TerminalScreen expected_screen(const ConsoleModel& model, const WidthRule& width);

// A terminal that runs the program, typed into and read back cell by cell.
class TerminalUnderTest {
 public:
  virtual ~TerminalUnderTest() = default;
  // Types the UTF-8 text as it is.
  virtual void send_text(std::string_view utf8) = 0;
  // Presses a key by its tmux name: Enter, BSpace, C-c, C-d.
  virtual void send_key(std::string_view name) = 0;
  // The screen as it stands now.
  virtual TerminalScreen capture() = 0;
  // Whether the screen shown matches the expected one in what capture() cannot see; true
  // when it sees everything. On failure it adds what differs to *differences.
  virtual bool also_matches(const TerminalScreen& /*expected*/, std::string* /*differences*/) {
    return true;
  }
  virtual int width(char32_t code_point) const = 0;
  // For failure messages, e.g. "tmux, ambiguous wide".
  virtual std::string name() const = 0;
};

// A tmux pane as the terminal: the session's own width rule (glibc's wcwidth, or the
// preloaded one that draws the ambiguous-width characters two columns wide).
class TmuxTerminal : public TerminalUnderTest {
 public:
  explicit TmuxTerminal(TmuxSession& session) : session_(session) {}
  void send_text(std::string_view utf8) override { session_.send_text(utf8); }
  void send_key(std::string_view name) override { session_.send_key(name); }
  TerminalScreen capture() override { return session_.capture(); }
  int width(char32_t code_point) const override {
    return terminal_width(code_point, session_.wide_ambiguous());
  }
  std::string name() const override {
    return session_.wide_ambiguous() ? "tmux, ambiguous wide" : "tmux, ambiguous narrow";
  }

 private:
  TmuxSession& session_;
};

// One piece of the key script and the screen the program waits at afterwards.
struct Step {
  std::string shows;
  std::string text = {};   // typed as it is (UTF-8)
  std::string key = {};    // then this key, by its tmux name, when given
  std::string input = {};  // the same keys as a redirected input gives them to the program
  std::string echo = {};   // what the echo of these keys does on the target console (Shift-JIS)
  // The program ends at this screen: the terminal then has its cursor at the start of the line
  // below the lowest row drawn (or below the cursor's row, when that is lower).
  bool ends = false;
};

Step press(char key, std::string shows);
Step press_return(std::string shows);
// The step, as the one the program ends at.
Step ending(Step step);
// An answer typed at a question and ended with Return.
Step answer(const std::string& utf8, std::string shows);

// Every screen of the program, from the title to the exit screen, through one consultation
// with an invalid answer and every reading.
std::vector<Step> whole_tour();

// The program's arguments for explained_tour().
inline const std::vector<std::string> kExplainArguments = {"--explain"};

// With --explain: two consultations, each to the screen of the frame search: one whose
// searches try the most frames before the one that holds, with the longest value on the line
// between the conclusions, and one with frames left untried after those that held, a wrong
// key at the result screen's prompt on the way; then the exit screen.
std::vector<Step> explained_tour();

// The program's arguments for tutor_tour().
inline const std::vector<std::string> kTutorArguments = {"--tutor"};

// With --tutor: why. at the first question, and twice at the second (one conclusion up);
// then the what-if screen: a question chosen, its answer stepped forward twice, another
// stepped back, the sensitivity summary and back, a wrong key; then the exit screen.
std::vector<Step> tutor_tour();

class TourRun {
 public:
  // The program runs with the arguments, in the terminal and as the reference.
  explicit TourRun(TerminalUnderTest& terminal, std::vector<std::string> arguments = {})
      : terminal_(terminal), arguments_(std::move(arguments)) {}

  // Types the step and waits until the terminal shows what the target console shows then.
  ::testing::AssertionResult take(const Step& step);
  // The screen the terminal showed last.
  const TerminalScreen& shown() const { return shown_; }

 private:
  // Polls the terminal until it shows the expected screen. Gives up when it has stood still
  // elsewhere for two seconds (the program waits for a key, or is stuck), or after 20 s.
  bool settle_on(const TerminalScreen& expected, std::string* differences);

  TerminalUnderTest& terminal_;
  std::vector<std::string> arguments_;
  bool started_ = false;  // whether the reference has run
  std::string input_;     // every key so far, as the redirected run reads them
  std::string raw_;       // the redirected run's output for them
  std::string stream_;    // that output with the echo of the keys put in where they were read
  TerminalScreen shown_;
};

// Takes the terminal through the steps of a tour that ends at the exit screen, the program
// run with the arguments, checking every screen, and then the cursor where the exit screen
// leaves it: the start of row 18, below the exit screen's frame.
void expect_tour(TerminalUnderTest& terminal, const std::vector<Step>& steps,
                 const std::vector<std::string>& arguments = {});
// The same for whole_tour().
void expect_whole_tour(TerminalUnderTest& terminal);

// Whether a terminal the tests drive must be there: set CI (.ci/run does)
// and a missing tool fails the test instead of skipping it.
bool terminals_required();

}  // namespace bpconsult::testing

// Skips the test for the reason, or fails it where terminals_required().
#define BPCONSULT_TERMINAL_MISSING(why)                                    \
  do {                                                                     \
    if (::bpconsult::testing::terminals_required()) GTEST_FAIL() << (why); \
    GTEST_SKIP() << (why);                                                 \
  } while (false)

namespace bpconsult::testing {}  // namespace bpconsult::testing
