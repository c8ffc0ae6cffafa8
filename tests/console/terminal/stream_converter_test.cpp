// SPDX-License-Identifier: MIT
// The converter as a function: the program's Shift-JIS stream in, write by write; the bytes
// the terminal is to get, the target console's cursor and the cells out.
#include "console/terminal/stream_converter.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "support/console_model.h"
#include "support/process.h"
#include "support/sjis.h"
#include "support/tmux_session.h"
#include "support/tour.h"

namespace bpconsult {
namespace {

using testing::CellAttr;
using testing::ConsoleModel;
using testing::sjis;
using testing::TerminalCell;
using testing::TerminalScreen;

// What the terminal gets for the writes, all together.
std::string convert(StreamConverter& converter, const std::vector<std::string>& writes) {
  std::string terminal;
  for (const std::string& bytes : writes) converter.convert(bytes, terminal);
  return terminal;
}

struct Case {
  const char* name;
  std::vector<std::string> writes;  // the program's Shift-JIS stream, write by write
  std::string terminal;             // what the UTF-8 terminal receives
  struct {
    int row, column;
  } cursor;  // the target console's cursor afterwards
};

// Each of the mends, and the plain path, give exactly these bytes.
TEST(StreamConverterTest, MendsTheStream) {
  const Case cases[] = {
      {"text and CR LF unchanged",
       {"\x1b[3;5H", "ab\x82\xA0\r\n"},
       "\x1b[3;5Hab\u3042\r\n",
       {4, 1}},
      {"ambiguous character: blanks, the character on the first, cursor after both",
       {"\x1b[5;10H", "\x81\xA6x"},
       "\x1b[5;10H  \x1b[5;10H\u203B\x1b[5;12Hx",
       {5, 13}},
      {"frame corner in columns 79-80, then down and back two",
       {"\x1b[1;79H", "\x81\xA6", "\x1b[B", "\x1b[2D", "\x86\xA5"},
       "\x1b[1;79H  \x1b[1;79H\u203B\x1b[1;80H\x1b[B\x1b[2;79H\uFF5C",
       {2, 81}},
      {"wide character in columns 79-80, then back one",
       {"\x1b[3;79H\x82\xA0", "\x1b[D"},
       "\x1b[3;79H\u3042\x1b[3;80H",
       {3, 80}},
      {"character after one in column 80 wraps", {"\x1b[2;80Ha", "b"}, "\x1b[2;80Ha\r\nb", {3, 2}},
      {"double-byte character that would start in column 80 wraps first",
       {"\x1b[4;80H", "\x86\xA3"},
       "\x1b[4;80H\r\n\u4E00",
       {5, 3}},
      {"wrap on the last row scrolls", {"\x1b[25;80Hab"}, "\x1b[25;80Ha\r\nb", {25, 2}},
      {"erase to line end past the end erases nothing",
       {"\x1b[1;80Hz\x1b[K"},
       "\x1b[1;80Hz",
       {1, 81}},
      {"backspace past the end goes to column 80",
       {"\x1b[1;80Hz\b"},
       "\x1b[1;80Hz\x1b[1;80H",
       {1, 80}},
      {"clear homes the cursor first", {"\x1b[9;9H", "\x1b[2J"}, "\x1b[9;9H\x1b[H\x1b[2J", {1, 1}},
      {"SGR sent whole",
       {"\x1b[4;37m", "\x1b[36m", "\x1b[m", "\x1b[0m", "\x1b[5;32m", "\x1b[0;33m"},
       "\x1b[0;4;37m\x1b[0;36m\x1b[0m\x1b[0m\x1b[0;5;32m\x1b[0;33m",
       {1, 1}},
      {"lead byte and trail byte in separate writes",
       {"\x1b[2;2H", "\x88", "\xA4"},
       "\x1b[2;2H\u611B",
       {2, 4}},
      {"ESC alone, then the control word",
       {"\x1b", "[?25l", "\x1b", "[>5h"},
       "\x1b[?25l\x1b[>5h",
       {1, 1}},
      {"line feed keeps the column", {"\x1b[2;5H\n"}, "\x1b[2;5H\n\x1b[3;5H", {3, 5}},
      {"cursor down stops at row 25", {"\x1b[24;5H\x1b[3B"}, "\x1b[24;5H\x1b[25;5H", {25, 5}},
      {"cursor position clamped to the screen, 0 taken as 1",
       {"\x1b[5;0H", "\x1b[30;99H"},
       "\x1b[5;0H\x1b[25;80H",
       {25, 80}},
      {"bell passes, other controls and DEL do not", {"\a\t\x7f\x0c"}, "\a", {1, 1}},
      {"bytes without mapping keep their width", {"\x80\x85\x40\x81 "}, "?\u3013? ", {1, 6}},
      {"a blank on the right half: both halves blanked plain, cursor and attribute back",
       {"\x1b[1;1H\x86\xA3", "\x1b[4;37m\x1b[1;2H "},
       "\x1b[1;1H\u4E00\x1b[0;4;37m\x1b[1;2H\x1b[0m\x1b[1;1H  \x1b[1;2H\x1b[0;4;37m ",
       {1, 3}},
      {"a wide character over two halves: four cells blanked, from the cursor's left",
       {"\x1b[1;1H\x86\xA3\x86\xA3", "\x1b[1;2H\x82\xA0"},
       "\x1b[1;1H\u4E00\u4E00\x1b[1;2H\x1b[0m\x1b[1;1H    \x1b[1;2H\u3042",
       {1, 4}},
      {"erase to line end from a right half",
       {"\x1b[2;1H\x86\xA5", "\x1b[2;2H\x1b[K"},
       "\x1b[2;1H\uFF5C\x1b[2;2H\x1b[0m\x1b[2;1H  \x1b[2;2H\x1b[K",
       {2, 2}},
      {"a clear forgets the halves",
       {"\x86\xA3\x1b[2J", "\x1b[1;2Hx"},
       "\u4E00\x1b[H\x1b[2J\x1b[1;2Hx",
       {1, 3}},
      {"halves scroll with their row",
       {"\x1b[25;1H\x86\xA3\n", "\x1b[24;2Hx"},
       "\x1b[25;1H\u4E00\n\x1b[25;3H\x1b[24;2H\x1b[0m\x1b[24;1H  \x1b[24;2Hx",
       {24, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StreamConverter converter;
    EXPECT_EQ(c.terminal, convert(converter, c.writes));
    EXPECT_EQ(c.cursor.row, converter.row());
    EXPECT_EQ(c.cursor.column, converter.column());
  }
}

// What a terminal does where a write or an erase cuts a two-cell character in half.
enum class CutRule {
  kKeepsCutGlyph,              // the other half goes on showing its half of the glyph
  kFillsWithAttributeInForce,  // the other half becomes a blank in the attribute in force
};

// A UTF-8 terminal of 80x25, as far as the converted stream needs one: printable characters
// of one or two columns (by the width rule) with a pending wrap after column 80, CR, LF, BS,
// CUP, CUD, CUB, ED, EL and SGR; other sequences are passed over. An erase leaves blanks in
// the default rendition, and under kFillsWithAttributeInForce the half it cuts as well.
class TerminalModel {
 public:
  TerminalModel(CutRule rule, bool wide_ambiguous) : rule_(rule), wide_(wide_ambiguous) {}

  void feed(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
      const auto byte = static_cast<unsigned char>(bytes[at]);
      if (byte == 0x1B) {
        at = escape(bytes, at);
      } else if (byte < 0x20) {
        control(byte);
        ++at;
      } else {
        const std::size_t length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
        print(std::string(bytes.substr(at, length)));
        at += length;
      }
    }
  }

  TerminalScreen screen() const {
    TerminalScreen shown = screen_;
    shown.cursor_row = row_;
    shown.cursor_column = column_;
    return shown;
  }

 private:
  // 0 for the right half of a two-column character, 2 for its left half, 1 otherwise.
  int& width_at(int row, int column) { return widths_[row - 1][column - 1]; }

  void print(const std::string& glyph) {
    const int width = testing::terminal_width(testing::first_code_point(glyph), wide_);
    if (width <= 0) return;
    if (pending_wrap_ || (width == 2 && column_ == 80)) {
      column_ = 1;
      line_feed();
    }
    pending_wrap_ = false;
    cut(column_, column_ + width - 1, attr_);
    screen_.at(row_, column_) = TerminalCell{glyph, attr_};
    width_at(row_, column_) = width;
    if (width == 2) {
      screen_.at(row_, column_ + 1) = TerminalCell{"", attr_};
      width_at(row_, column_ + 1) = 0;
    }
    column_ += width;
    if (column_ > 80) {
      column_ = 80;
      pending_wrap_ = true;
    }
  }

  // Before columns first to last of the cursor's row are replaced: what the rule does to
  // the halves just outside them.
  void cut(int first, int last, const CellAttr& fill) {
    if (width_at(row_, first) == 0 && first > 1) cut_half(first - 1, fill);
    if (width_at(row_, last) == 2 && last < 80) cut_half(last + 1, fill);
  }

  void cut_half(int column, const CellAttr& fill) {
    if (rule_ == CutRule::kFillsWithAttributeInForce) {
      screen_.at(row_, column) = TerminalCell{" ", fill};
    }
    width_at(row_, column) = 1;  // kept or not, it is no longer half of a whole character
  }

  void erase(int row, int first, int last) {
    const int row_before = row_;
    row_ = row;
    cut(first, last, CellAttr{});
    row_ = row_before;
    for (int column = first; column <= last; ++column) {
      screen_.at(row, column) = TerminalCell{};
      width_at(row, column) = 1;
    }
  }

  void line_feed() {
    if (row_ < 25) {
      ++row_;
      return;
    }
    for (int row = 1; row < 25; ++row) {
      screen_.cells[row - 1] = screen_.cells[row];
      widths_[row - 1] = widths_[row];
    }
    screen_.cells[24] = {};
    widths_[24].fill(1);
  }

  void control(unsigned char byte) {
    if (byte == '\r') {
      column_ = 1;
      pending_wrap_ = false;
    } else if (byte == '\n') {
      line_feed();
      pending_wrap_ = false;
    } else if (byte == '\b' && column_ > 1) {
      --column_;
      pending_wrap_ = false;
    }
  }

  std::size_t escape(std::string_view bytes, std::size_t at) {
    if (at + 1 >= bytes.size() || bytes[at + 1] != '[') return at + 2;
    std::size_t end = at + 2;
    while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
    const std::string_view body = bytes.substr(at + 2, end - at - 2);
    if (end < bytes.size() && (body.empty() || body[0] != '?')) csi(body, bytes[end]);
    return end + 1;
  }

  void csi(std::string_view body, char final_byte) {
    std::vector<int> numbers;
    if (!body.empty()) {
      numbers.push_back(0);
      for (char ch : body) {
        if (ch == ';') {
          numbers.push_back(0);
        } else {
          numbers.back() = numbers.back() * 10 + (ch - '0');
        }
      }
    }
    const auto number = [&](std::size_t n, int otherwise) {
      return n < numbers.size() && numbers[n] != 0 ? numbers[n] : otherwise;
    };
    const int mode = numbers.empty() ? 0 : numbers[0];
    switch (final_byte) {
      case 'H':
        row_ = std::min(number(0, 1), 25);
        column_ = std::min(number(1, 1), 80);
        break;
      case 'B':
        row_ = std::min(row_ + number(0, 1), 25);
        break;
      case 'D':
        column_ = std::max(column_ - number(0, 1), 1);
        break;
      case 'J':
        if (mode == 2) {
          for (int row = 1; row <= 25; ++row) erase(row, 1, 80);
        }
        break;
      case 'K':
        if (mode == 0) erase(row_, column_, 80);
        break;
      case 'm':
        attr_ = testing::apply_sgr(attr_, numbers);
        return;
      default:
        return;
    }
    pending_wrap_ = false;
  }

  CutRule rule_;
  bool wide_;
  TerminalScreen screen_;
  std::array<std::array<int, 80>, 25> widths_ = [] {
    std::array<std::array<int, 80>, 25> ones{};
    for (auto& row : ones) row.fill(1);
    return ones;
  }();
  int row_ = 1;
  int column_ = 1;
  bool pending_wrap_ = false;
  CellAttr attr_;
};

// On a cleared screen, the top rule of a frame in its colour: a corner, the pieces, a corner.
std::string top_rule(int row, int column, int pieces) {
  std::string bytes =
      "\x1b[2J\x1b[36m\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H\x81\xA6";
  for (int i = 0; i < pieces; ++i) bytes += "\x86\xA3";
  return bytes + "\x81\xA6";
}

// The places of a tour where the program writes or erases over one half of a two-cell
// character already on the screen (most of them a heading written into the top rule of a
// frame at an odd offset), each as the stream that draws what stands there and the write
// that cuts it. Through the terminal output layer, the terminal shows the target console's
// cells under either rule of the terminals, in both ambiguous widths. Fed the cutting write
// without knowing what stands there (a converter of its own), the terminal shows the fault
// where the rule makes it visible.
TEST(StreamConverterTest, CutCharactersShowAsOnTheTargetConsole) {
  struct Place {
    const char* name;
    std::string before;  // draws what stands on the screen
    std::string cut;     // the write that lands on one half of a two-cell character
    // Whether the cut shows on the final screen without the mend, under each rule: a cut
    // glyph that nothing overwrites; a blank in the attribute in force that is underlined.
    bool fault_when_kept;
    bool fault_when_filled;
  };
  const Place places[] = {
      {"menu, row 1 column 10: the series title's leading blank", top_rule(1, 1, 30),
       "\x1b[37m\x1b[1;10H" + sjis(" エキ"), true, false},
      {"menu, row 1 columns 43 to 48: ' No.1 ' after the title's wide characters",
       top_rule(1, 1, 30), "\x1b[37m\x1b[1;39H" + sjis("ーズ No.1 "), false, false},
      {"question screen, row 2: erase from column 2 beside the side piece",
       "\x1b[2J\x1b[36m\x1b[2;1H\x86\xA5\x1b[37m" + sjis("効果はどうですか"), "\x1b[2;2H\x1b[K",
       true, false},
      {"result screen, row 1 column 35: the title's closing blank", top_rule(1, 1, 37),
       "\x1b[37m\x1b[1;15H" + sjis("血圧改善剤投与の推論 "), true, false},
      {"page d1, row 1 column 49: the underlined title's closing blank", top_rule(1, 1, 37),
       "\x1b[4;37m\x1b[1;15H" + sjis("高血圧に使用される薬剤の副作用要約 "), true, true},
      {"exit screen, row 8 columns 19 to 28: the underlined afterword title", top_rule(8, 7, 18),
       "\x1b[4;37m\x1b[8;20H" + sjis("あとがき "), true, true},
  };
  const struct {
    const char* name;
    CutRule rule;
  } rules[] = {{"keeps the cut glyph", CutRule::kKeepsCutGlyph},
               {"fills with the attribute in force", CutRule::kFillsWithAttributeInForce}};
  for (const Place& place : places) {
    SCOPED_TRACE(place.name);
    ConsoleModel target;
    target.feed(place.before + place.cut);
    StreamConverter mended;
    const std::string stream = convert(mended, {place.before, place.cut});
    StreamConverter before;
    StreamConverter unaware;  // knows nothing of what stands on the screen
    const std::string naive = convert(before, {place.before}) + convert(unaware, {place.cut});
    for (const auto& r : rules) {
      for (bool wide : {false, true}) {
        SCOPED_TRACE(std::string(r.name) + (wide ? ", ambiguous wide" : ", ambiguous narrow"));
        const TerminalScreen expected = testing::expected_screen(
            target, [wide](char32_t c) { return testing::terminal_width(c, wide); });
        TerminalModel terminal(r.rule, wide);
        terminal.feed(stream);
        std::string differences;
        EXPECT_TRUE(testing::same_screen(expected, terminal.screen(), &differences)) << differences;
        TerminalModel naive_terminal(r.rule, wide);
        naive_terminal.feed(naive);
        const bool fault =
            r.rule == CutRule::kKeepsCutGlyph ? place.fault_when_kept : place.fault_when_filled;
        EXPECT_EQ(fault, !testing::same_screen(expected, naive_terminal.screen(), nullptr));
      }
    }
  }
}

// The screen drawn again (draw_screen) shows what the terminal shows, wherever in a tour the
// program is stopped: fed to a terminal whose screen the shell has written over, it gives the same
// cells, renditions and cursor, and the stream that follows lands as it would have (so the
// attributes in force came back too). Cut every 1499 bytes, the tour is stopped inside
// frames, after column 80, in the middle of escape sequences and on the ambiguous-width
// characters, in both widths a terminal may draw those in.
TEST(StreamConverterTest, ScreenDrawsTheScreenAgain) {
  testing::ProcessOptions options;
  options.input = "wa" + sjis("high.\nup.\nunch.\ndown.\nlow-medium.\n") + "\rwbwc\r\r\rwd\rwe\rwz";
  const testing::ProcessResult run = testing::run_process({testing::program_path()}, options);
  ASSERT_TRUE(run.exited && run.exit_code == 0) << "signal " << run.signal;
  // The shell's lines over the screen, in a colour of their own, and a cleared screen.
  const std::string shell = "\x1b[0;31m\r\n[1]+  Stopped\r\n$ fg\r\nbpconsult\r\n\x1b[2J\x1b[3;7Hx";
  constexpr std::size_t kCut = 1499;
  for (bool wide : {false, true}) {
    SCOPED_TRACE(wide ? "ambiguous wide" : "ambiguous narrow");
    StreamConverter converter;
    TerminalModel shown(CutRule::kKeepsCutGlyph, wide);
    std::optional<TerminalModel> redrawn;
    for (std::size_t at = 0; at < run.out.size(); at += kCut) {
      const std::string converted = convert(converter, {run.out.substr(at, kCut)});
      shown.feed(converted);
      std::string differences;
      if (redrawn) {
        redrawn->feed(converted);
        ASSERT_TRUE(testing::same_screen(shown.screen(), redrawn->screen(), &differences))
            << "stopped at byte " << at - kCut << ", after the stream that followed\n"
            << differences;
      }
      redrawn = shown;
      redrawn->feed(shell + converter.screen());
      // A character written next lands in the same place and attributes on both.
      TerminalModel shown_then = shown;
      TerminalModel redrawn_then = *redrawn;
      shown_then.feed("X");
      redrawn_then.feed("X");
      ASSERT_TRUE(testing::same_screen(shown_then.screen(), redrawn_then.screen(), &differences))
          << "stopped at byte " << at + kCut << "\n"
          << differences;
    }
  }
}

// The target console's cursor as the converter keeps it, after every byte of a whole tour of
// the program (every screen, a consultation with an invalid answer, every reading, the exit
// screen), stands where the console model puts it. The model reads the stream its own way,
// so a reading fault of the converter shows here without a terminal.
TEST(StreamConverterCursor, FollowsTheConsoleModelThroughATour) {
  testing::ProcessOptions options;
  options.input = "wa" + sjis("high.\nup.\nunch.\ndown.\nlow-medium.\n") + "\rwbwc\r\r\rwd\rwe\rwz";
  const testing::ProcessResult run = testing::run_process({testing::program_path()}, options);
  ASSERT_TRUE(run.exited && run.exit_code == 0) << "signal " << run.signal;
  ASSERT_NE(run.out.find(sjis("血圧改善剤投与の推論")), std::string::npos) << "no result screen";

  StreamConverter output;
  std::string terminal;
  testing::ConsoleModel model;
  for (std::size_t at = 0; at < run.out.size(); ++at) {
    const std::string_view byte = std::string_view(run.out).substr(at, 1);
    output.convert(byte, terminal);
    model.feed(byte);
    if (output.row() != model.row() || output.column() != model.column()) {
      const std::size_t from = at < 40 ? 0 : at - 40;
      ADD_FAILURE() << "after byte " << at << " of " << run.out.size() << " the converter has "
                    << output.row() << "," << output.column() << ", the console " << model.row()
                    << "," << model.column() << "; the bytes before it: "
                    << ::testing::PrintToString(run.out.substr(from, at + 1 - from)) << "\n"
                    << model.render_utf8();
      break;
    }
  }
}

// For a Shift-JIS terminal the stream goes on as it is, every control, lone lead byte and cut
// sequence included (each character or sequence once it is whole), but for the pieces that a
// terminal of today reads otherwise than the target console: each SGR goes whole, and a step
// from past the end of a row as what the target makes of it.
TEST(StreamConverterShiftJis, PiecesAsTheyAreButThoseTerminalsReadOtherwise) {
  const struct {
    const char* name;
    std::string stream;
    std::string terminal;
  } cases[] = {
      {"text, controls and steps within the row unchanged",
       "\x1b[3;5Hab\x82\xA0\r\n\x1b[2D\b\a\x1b[?25l\x1b[K",
       "\x1b[3;5Hab\x82\xA0\r\n\x1b[2D\b\a\x1b[?25l\x1b[K"},
      {"a lone lead byte, a cut ESC and DEL as they are",
       "\x81"
       "b\x1b\x01\x7f",
       "\x81"
       "b\x1b\x01\x7f"},
      {"each SGR whole", "\x1b[4;37m\x1b[36m\x1b[m\x1b[0m\x1b[0;33m",
       "\x1b[0;4;37m\x1b[0;36m\x1b[0m\x1b[0m\x1b[0;33m"},
      {"the frame's right side: a cursor-back from past the end as a position",
       "\x1b[1;79H\x81\xA6\x1b[B\x1b[2D\x86\xA5", "\x1b[1;79H\x81\xA6\x1b[B\x1b[2;79H\x86\xA5"},
      {"BS from past the end", "\x1b[1;80Hz\b", "\x1b[1;80Hz\x1b[1;80H"},
      {"ESC [K from past the end erases nothing", "\x1b[1;80Hz\x1b[K", "\x1b[1;80Hz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StreamConverter converter(TerminalCharset::kShiftJis);
    EXPECT_EQ(convert(converter, {c.stream}), c.terminal);
  }
}

// The screen drawn again, after the shell's lines, shows on the target console what the
// stream showed: the same cells, cursor and attributes in force, and the character written
// next lands in the same place; and what the stream showed is what the target console shows
// for the program's stream. So at small fixtures (a cursor past the end of a row, after a
// character of one cell or of two; a piece cut between writes) and wherever a whole tour is
// cut every 1499 bytes.
TEST(StreamConverterShiftJis, TheScreenAgain) {
  testing::ProcessOptions options;
  options.input = "wa" + sjis("high.\nup.\nunch.\ndown.\nlow-medium.\n") + "\rwbwc\r\r\rwd\rwe\rwz";
  const testing::ProcessResult run = testing::run_process({testing::program_path()}, options);
  ASSERT_TRUE(run.exited && run.exit_code == 0) << "signal " << run.signal;
  struct Stream {
    std::string name;
    std::vector<std::string> writes;
  };
  std::vector<Stream> cases = {
      {"past the end after one cell", {"\x1b[36m\x1b[3;79Hab\x1b[4;37m"}},
      {"past the end after a character of two cells", {"\x1b[3;79H" + sjis("あ")}},
      {"controls, DEL, a lone lead byte and an ESC cut short",
       {"\x1b[2;2Ha\t\x7f\x0c", "\x81", "b\x1b", "\x01" + sjis("※")}},
  };
  Stream tour{"the tour, cut every 1499 bytes", {}};
  for (std::size_t at = 0; at < run.out.size(); at += 1499)
    tour.writes.push_back(run.out.substr(at, 1499));
  cases.push_back(tour);
  const std::string shell = "\x1b[0;31m\r\n[1]+  Stopped\r\n$ fg\r\nbpconsult\r\n\x1b[2J\x1b[3;7Hx";
  for (const Stream& c : cases) {
    SCOPED_TRACE(c.name);
    StreamConverter converter(TerminalCharset::kShiftJis);
    ConsoleModel shown;
    std::string written;
    for (std::size_t n = 0; n < c.writes.size(); ++n) {
      std::string terminal;
      converter.convert(c.writes[n], terminal);
      written += c.writes[n];
      shown.feed(terminal);
      ConsoleModel target;
      target.feed(written);
      ASSERT_TRUE(testing::same_console(target, shown)) << "write " << n;
      ConsoleModel redrawn = shown;
      redrawn.feed(shell + converter.screen());
      ASSERT_TRUE(testing::same_console(shown, redrawn)) << "after write " << n;
      ConsoleModel shown_then = shown;
      shown_then.feed("X");
      redrawn.feed("X");
      ASSERT_TRUE(testing::same_console(shown_then, redrawn)) << "after write " << n << " and X";
    }
  }
}

// At the end the cursor goes to the start of the line below the lowest row drawn, or below the
// cursor's row where that is lower; a blank in an attribute of its own counts as drawn, an
// erased row does not.
TEST(StreamConverterTest, LeavesTheScreenBelowItsLowestRow) {
  const struct {
    const char* name;
    std::string stream;
    std::string left;  // the bytes of leave_screen
  } cases[] = {
      {"nothing drawn", "", "\x1b[1;1H\r\n"},
      {"the cursor above the lowest row", "\x1b[17;1Hab\x1b[3;5H", "\x1b[17;1H\r\n"},
      {"the cursor below the lowest row", "\x1b[3;1Hab\x1b[20;5H", "\x1b[20;1H\r\n"},
      {"an underlined blank", "\x1b[4m\x1b[12;80H \x1b[0m\x1b[1;1H", "\x1b[12;1H\r\n"},
      {"an erased row", "\x1b[4;1Hab\x1b[9;1Hcd\x1b[9;1H\x1b[K\x1b[1;1H", "\x1b[4;1H\r\n"},
      {"the last row, which scrolls", "\x1b[25;1Hab\x1b[1;1H", "\x1b[25;1H\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (TerminalCharset charset : {TerminalCharset::kUtf8, TerminalCharset::kShiftJis}) {
      StreamConverter converter(charset);
      std::string terminal;
      converter.convert(c.stream, terminal);
      std::string left;
      StringSink sink(left);
      converter.leave_screen(sink);
      EXPECT_EQ(c.left, left);
    }
  }
}

}  // namespace
}  // namespace bpconsult
