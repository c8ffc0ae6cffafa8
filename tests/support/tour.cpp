// SPDX-License-Identifier: MIT
#include "support/tour.h"

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include "console/locale/cp932_conversion.h"
#include "support/process.h"

namespace bpconsult::testing {

using namespace std::chrono_literals;

// The two frame pieces are matched by their bytes before utf8() is reached, because utf8() would
// give its own U+30FC and U+FF5C for them instead of the glyphs compared here. The corner needs no
// case of its own: 81 A6 converts to ※ like other text.
std::string glyph_of(const std::string& sjis_bytes) {
  if (sjis_bytes == kFrameEdge) return std::string(kHorizontalPieceGlyph);
  if (sjis_bytes == kFrameSide) return std::string(kVerticalPieceGlyph);
  return utf8(sjis_bytes);
}

// Builds on a blank screen, so a cell skipped below keeps whatever the first column of its pair
// wrote into it.
TerminalScreen expected_screen(const ConsoleModel& model, const WidthRule& width) {
  TerminalScreen screen;
  for (int row = 1; row <= ConsoleModel::kRows; ++row) {
    for (int column = 1; column <= ConsoleModel::kColumns; ++column) {
      const ConsoleModel::Cell& cell = model.cell(row, column);
      if (cell.continuation) continue;  // written with the first column
      TerminalCell& out = screen.at(row, column);
      // Starts from a default attribute for each cell, so no rendition carries over from the
      // neighbour.
      out.attr = apply_sgr(CellAttr{}, cell.attribute);
      out.text = glyph_of(cell.bytes);
      // A pair that starts in column 80 has no second cell; without the column check, at() would
      // index past the end of the row.
      if (cell.bytes.size() == 2 && column < ConsoleModel::kColumns) {
        TerminalCell& second = screen.at(row, column + 1);
        second.attr = out.attr;
        // ※ drawn in one column gives "※" and then " "; drawn in two it gives "※" and then "", the
        // mark for a second column.
        second.text = width(first_code_point(out.text)) == 2 ? "" : " ";
      }
    }
  }
  screen.cursor_row = model.row();
  // A model column of 81 becomes 80, the last one a TerminalScreen has.
  screen.cursor_column = std::min(model.column(), ConsoleModel::kColumns);
  return screen;
}

// The key goes out as text with no Return after it, and the same single byte serves as input and
// as echo.
Step press(char key, std::string shows) {
  const std::string k(1, key);
  return {std::move(shows), k, "", k, k};
}

// The redirected input gets "\r" here, while answer() ends its line with "\n".
Step press_return(std::string shows) {
  return {std::move(shows), "", "Enter", "\r", "\r"};
}

// The terminal is sent UTF-8, but the reference run and the model get Shift-JIS: "up." becomes the
// input "up.\n" and the echo "up.\r". Text without a Shift-JIS form throws from sjis().
Step answer(const std::string& utf8, std::string shows) {
  return {std::move(shows), utf8, "Enter", sjis(utf8) + "\n", sjis(utf8) + "\r"};
}

Step ending(Step step) {
  step.ends = true;
  return step;
}

// The first step types nothing and only checks the opening screen. "high." is refused at question
// 1, so the "up." after it answers the same question.
std::vector<Step> whole_tour() {
  return {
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
      ending(press('z', "exit screen")),
  };
}

// The steps form one unbroken session: each key is typed at the screen the step before it left, so
// none can be moved or dropped alone.
std::vector<Step> explained_tour() {
  return {
      {"title screen"},
      press('w', "main menu"),
      press('a', "question 1"),
      answer("unch.", "question 2"),
      answer("up.", "question 3"),
      answer("unch.", "question 4"),
      answer("high.", "echo screen"),
      press_return("result screen with the prompt for the explanation"),
      press_return("explanation: nine frames failed, then ten; five failed, then seventeen"),
      press('w', "main menu after the explanation"),
      press('a', "question 1 of the second consultation"),
      answer("up.", "question 2 of the second consultation"),
      answer("down.", "question 3 of the second consultation"),
      answer("unch.", "question 4 of the second consultation"),
      answer("low.", "echo screen of the second consultation"),
      press_return("result screen of the second consultation"),
      press('x', "a wrong key at the result screen's prompt, wiped"),
      press_return("explanation: five frames failed, then six; one failed, then thirteen"),
      press('w', "main menu after the second explanation"),
      ending(press('z', "exit screen")),
  };
}

// The what-if steps start from the answers typed earlier: recovery was "up.", so two '+' lead to
// down and then unch; side effects were "medium-high.", so one '-' leads to low-medium.
std::vector<Step> tutor_tour() {
  return {
      {"title screen"},
      press('w', "main menu"),
      press('a', "question 1"),
      answer("why.", "why: question 1"),
      press_return("question 1 again"),
      answer("unch.", "question 2"),
      answer("why.", "why: question 2"),
      press_return("question 2 again"),
      answer("why.", "why: question 2, one conclusion up"),
      press_return("question 2 once more"),
      answer("up.", "question 3"),
      answer("unch.", "question 4"),
      answer("medium-high.", "echo screen"),
      press_return("result screen with the prompt for the explanation"),
      press_return("what-if: the explanation screen with the first question chosen"),
      press('2', "what-if: the recovery chosen"),
      press('+', "what-if: recovery down, frames 7 to 10 changed"),
      press('+', "what-if: recovery unch"),
      press('4', "what-if: the side effects chosen"),
      press('-', "what-if: side effects low-medium"),
      press('s', "sensitivity summary"),
      press('x', "what-if again"),
      press('q', "what-if: a wrong key rings"),
      press('w', "main menu after what-if"),
      ending(press('z', "exit screen")),
  };
}

::testing::AssertionResult TourRun::take(const Step& step) {
  if (!step.text.empty()) terminal_.send_text(step.text);
  if (!step.key.empty()) terminal_.send_key(step.key);
  // The first step runs the reference even without input, since the opening screen has to come
  // from somewhere.
  if (!step.input.empty() || !started_) {
    started_ = true;
    // The program is run afresh with every key so far, not continued, so its output must be the
    // same for the same keys.
    input_ += step.input;
    ProcessOptions options;
    options.input = input_;
    std::vector<std::string> argv = {program_path()};
    argv.insert(argv.end(), arguments_.begin(), arguments_.end());
    const ProcessResult run = run_process(argv, options);
    // The new output must begin with all of the previous output; a shorter or different one fails,
    // as only the part beyond it is taken as new.
    if (!run.exited || run.exit_code != 0 || run.out.compare(0, raw_.size(), raw_) != 0) {
      return ::testing::AssertionFailure() << "the redirected run of the keys up to '" << step.shows
                                           << "' is no continuation of the one before (exit code "
                                           << run.exit_code << ", signal " << run.signal << ")";
    }
    // With raw_ "AB", a new output "ABCD" and the echo "w", the stream grows by "wCD": the echo
    // comes before what the program wrote in response.
    stream_ += step.echo + run.out.substr(raw_.size());
    raw_ = run.out;
  } else {
    stream_ += step.echo;
  }
  // A new model replays the whole stream at each step, so nothing is left over from an earlier
  // one.
  ConsoleModel model;
  model.feed(stream_);
  TerminalScreen expected =
      expected_screen(model, [this](char32_t c) { return terminal_.width(c); });
  // Rows are scanned downwards from the cursor's, and the last one holding a cell that is not
  // blank by default wins. With row 17 the lowest, the cursor is expected at row 18, column 1.
  if (step.ends) {
    int lowest = model.row();
    for (int row = model.row() + 1; row <= ConsoleModel::kRows; ++row) {
      for (int column = 1; column <= ConsoleModel::kColumns; ++column) {
        if (model.cell(row, column) != ConsoleModel::Cell{}) lowest = row;
      }
    }
    expected.cursor_row = lowest + 1;
    expected.cursor_column = 1;
  }
  std::string differences;
  if (settle_on(expected, &differences)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "[" << terminal_.name() << "] the screen '" << step.shows
                                       << "' differs from the target console's:\n"
                                       << differences;
}

bool TourRun::settle_on(const TerminalScreen& expected, std::string* differences) {
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  auto still_since = std::chrono::steady_clock::now();
  std::optional<TerminalScreen> previous;
  for (;;) {
    shown_ = terminal_.capture();
    // also_matches() is asked only once the cells agree, as it may be slow: for GNU screen it runs
    // a command and waits for a file.
    if (same_screen(expected, shown_, nullptr) && terminal_.also_matches(expected, nullptr)) {
      return true;
    }
    const auto now = std::chrono::steady_clock::now();
    // Any change in the picture restarts the two seconds of stillness, so a screen still being
    // drawn is not judged too early.
    if (!previous || !same_screen(*previous, shown_, nullptr)) {
      previous = shown_;
      still_since = now;
    } else if (now - still_since > 2s || now > deadline) {
      const bool same = same_screen(expected, shown_, differences);
      // also_matches() stands on the left of && so that it runs and adds its differences even when
      // the cells already differ.
      return terminal_.also_matches(expected, differences) && same;
    }
    std::this_thread::sleep_for(25ms);
  }
}

void expect_whole_tour(TerminalUnderTest& terminal) {
  expect_tour(terminal, whole_tour());
}

void expect_tour(TerminalUnderTest& terminal, const std::vector<Step>& steps,
                 const std::vector<std::string>& arguments) {
  TourRun run(terminal, arguments);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.shows);
    // Stops at the first wrong screen, because later keys would be typed at a screen they were not
    // meant for.
    ASSERT_TRUE(run.take(step));
  }
  // Holds only if the last step came from ending(), which expects the cursor below the drawing.
  EXPECT_EQ(run.shown().cursor_row, 18);
  EXPECT_EQ(run.shown().cursor_column, 1);
}

bool terminals_required() {
  const char* value = std::getenv("CI");
  // Unset, empty and "0" mean no; any other value, even "false", means yes.
  return value != nullptr && *value != '\0' && std::string_view(value) != "0";
}

}  // namespace bpconsult::testing
