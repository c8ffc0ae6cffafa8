// SPDX-License-Identifier: MIT
#include "support/tmux_session.h"

#include <locale.h>
#include <stdlib.h>
#include <unistd.h>
#include <wchar.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/process.h"

namespace bpconsult::testing {

namespace {

// The wcwidth preloaded into the tmux server for a terminal that draws the ambiguous-width
// characters two columns wide. terminal_width below follows the same rule.
constexpr const char* kWideShim = R"(#define _GNU_SOURCE
#include <dlfcn.h>
#include <wchar.h>
int wcwidth(wchar_t c) {
  static int (*real)(wchar_t);
  if (!real) real = (int (*)(wchar_t))dlsym(RTLD_NEXT, "wcwidth");
  int width = real(c);
  if (width == 1 && c >= 0xA0 && !(c >= 0xFF61 && c <= 0xFFDF)) return 2;
  return width;
}
)";

// An empty body gives an empty list, which apply_sgr takes as a reset. Otherwise an empty field
// counts as 0: "1;;4" gives 1, 0, 4. The last field has no separator after it, hence the push
// after the loop.
std::vector<int> parse_parameters(std::string_view body) {
  std::vector<int> parameters;
  if (body.empty()) return parameters;
  int value = 0;
  for (char ch : body) {
    if (ch == ';' || ch == ':') {
      parameters.push_back(value);
      value = 0;
    } else if (ch >= '0' && ch <= '9') {
      value = value * 10 + (ch - '0');
    }
  }
  parameters.push_back(value);
  return parameters;
}

// One row of capture-pane -e output into cells; the rendition carries over from row to row,
// as tmux writes it.
void parse_row(std::string_view line, bool wide_ambiguous, CellAttr& attr,
               std::array<TerminalCell, TerminalScreen::kColumns>& cells) {
  int column = 0;
  std::size_t at = 0;
  while (at < line.size()) {
    if (line[at] == '\x1b') {
      std::size_t end = at + 1;
      if (end < line.size() && line[end] == '[') {
        // Parameters run up to the first byte from 40 to 7E, which names the sequence. Only 'm'
        // touches the rendition; for ESC [1;31m the body handed on is "1;31", without the two
        // bytes in front and the final one.
        ++end;
        while (end < line.size() && (line[end] < 0x40 || line[end] > 0x7E)) ++end;
        if (end < line.size() && line[end] == 'm') {
          attr = apply_sgr(attr, parse_parameters(line.substr(at + 2, end - at - 2)));
        }
      }
      // Steps over the final byte, or over the one byte after ESC when no '[' follows. A sequence
      // cut off by the end of the line puts at beyond the size, which ends the loop.
      at = end + 1;
      continue;
    }
    const std::size_t start = at;
    const char32_t c = next_code_point(line, &at);
    const int width = terminal_width(c, wide_ambiguous);
    // Combining marks (width 0) and control characters (-1) take no cell, so they are left out and
    // column stays in step with the terminal.
    if (width <= 0) continue;
    if (column < TerminalScreen::kColumns) {
      cells[column].text.assign(line.substr(start, at - start));
      cells[column].attr = attr;
      // The second half gets an empty text, not a blank: render() then prints the character once
      // without a gap, and same_screen can tell it from a real blank. At column 80 there is no
      // cell for it.
      if (width == 2 && column + 1 < TerminalScreen::kColumns) {
        cells[column + 1].text.clear();
        cells[column + 1].attr = attr;
      }
    }
    // Counts on past the right edge, where nothing is stored any more.
    column += width;
  }
}

std::string describe_cell(const TerminalCell& cell) {
  if (cell.text.empty()) return "(second column of a character)";
  return "'" + cell.text + "' " + describe(cell.attr);
}

}  // namespace

// Works through the list from left to right, so a later parameter overrides an earlier one: 1;0;4
// leaves only underline. Parameters that match no branch change nothing.
CellAttr apply_sgr(CellAttr attr, const std::vector<int>& parameters) {
  if (parameters.empty()) return CellAttr{};
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const int p = parameters[i];
    if (p == 0) {
      attr = CellAttr{};
    } else if (p >= 1 && p <= 9) {
      attr.flags |= 1u << p;
    } else if (p == 22) {
      // SGR 22 ends both bold and dim, so it clears two bits.
      attr.flags &= ~((1u << 1) | (1u << 2));
    } else if (p >= 23 && p <= 29) {
      // The codes that switch off lie 20 above those that switch on: 27 clears bit 7, reverse.
      attr.flags &= ~(1u << (p - 20));
    } else if (p >= 30 && p <= 37) {
      attr.foreground = p - 30;
    } else if (p == 39) {
      attr.foreground = -1;
    } else if (p >= 40 && p <= 47) {
      attr.background = p - 40;
    } else if (p == 49) {
      attr.background = -1;
    } else if (p >= 90 && p <= 97) {
      // Bright colours follow the eight basic ones: 90 becomes 8 and 97 becomes 15.
      attr.foreground = p - 90 + 8;
    } else if (p >= 100 && p <= 107) {
      attr.background = p - 100 + 8;
    } else if (p == 38 || p == 48) {
      // An extended colour: 5;n or 2;r;g;b. Kept apart from the basic ones.
      int value = 1000;
      // The operands are skipped along with the colour, or the 5 would be read as blink. 38;5;196
      // gives 1196, and 38;2;1;2;3 gives 1000 + 65536 + 512 + 3 = 67051.
      if (i + 2 < parameters.size() && parameters[i + 1] == 5) {
        value += parameters[i + 2];
        i += 2;
      } else if (i + 4 < parameters.size() && parameters[i + 1] == 2) {
        value += (parameters[i + 2] << 16) | (parameters[i + 3] << 8) | parameters[i + 4];
        i += 4;
      }
      (p == 38 ? attr.foreground : attr.background) = value;
    }
  }
  return attr;
}

std::string describe(const CellAttr& attr) {
  // Indexed by SGR number, which is also the bit number in flags; entry 0 only fills the place.
  static const char* const kFlagNames[] = {"",      "bold",   "dim",     "italic", "underline",
                                           "blink", "blink2", "reverse", "hidden", "crossed"};
  std::string text;
  auto add = [&](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
  if (attr.foreground >= 0) add("fg " + std::to_string(attr.foreground + 30));
  if (attr.background >= 0) add("bg " + std::to_string(attr.background + 40));
  for (int flag = 1; flag <= 9; ++flag) {
    if ((attr.flags & (1u << flag)) != 0) add(kFlagNames[flag]);
  }
  return text.empty() ? "default" : text;
}

TerminalScreen::TerminalScreen() = default;

std::string TerminalScreen::render() const {
  std::string out;
  for (int row = 1; row <= kRows; ++row) {
    std::string line;
    // The empty second column of a wide character adds nothing, so the text reads as it would on
    // screen.
    for (int column = 1; column <= kColumns; ++column) line += at(row, column).text;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    char number[8];
    std::snprintf(number, sizeof number, "%2d|", row);
    out += number + line + "\n";
  }
  out += "cursor at row " + std::to_string(cursor_row) + ", column " +
         std::to_string(cursor_column) + "\n";
  return out;
}

bool same_screen(const TerminalScreen& expected, const TerminalScreen& shown,
                 std::string* differences) {
  // Limits the lines listed, not the count: all cells are still compared, so the total in the
  // message is right.
  constexpr int kListed = 12;
  int count = 0;
  std::string list;
  for (int row = 1; row <= TerminalScreen::kRows; ++row) {
    for (int column = 1; column <= TerminalScreen::kColumns; ++column) {
      const TerminalCell& want = expected.at(row, column);
      const TerminalCell& got = shown.at(row, column);
      bool same = want.text == got.text;
      if (same && want.text == " ") {
        same = want.attr.underline() == got.attr.underline() &&
               want.attr.reverse() == got.attr.reverse() &&
               want.attr.background == got.attr.background;
      } else if (same && !want.text.empty()) {
        // Reached for neither a blank nor a second column. The rendition of a second column is not
        // compared, as its character's first cell already covers it.
        same = want.attr == got.attr;
      }
      if (same) continue;
      if (++count <= kListed) {
        list += "  row " + std::to_string(row) + ", column " + std::to_string(column) +
                ": expected " + describe_cell(want) + ", shown " + describe_cell(got) + "\n";
      }
    }
  }
  const bool cursor_same =
      expected.cursor_row == shown.cursor_row && expected.cursor_column == shown.cursor_column;
  // On a match *differences keeps whatever it held before.
  if (count == 0 && cursor_same) return true;
  if (differences != nullptr) {
    std::string text;
    if (count > 0) {
      text += std::to_string(count) + " cells differ:\n" + list;
      if (count > kListed) text += "  ...\n";
    }
    if (!cursor_same) {
      text += "the cursor is at row " + std::to_string(shown.cursor_row) + ", column " +
              std::to_string(shown.cursor_column) + ", expected at row " +
              std::to_string(expected.cursor_row) + ", column " +
              std::to_string(expected.cursor_column) + "\n";
    }
    text += "expected screen:\n" + expected.render() + "shown by the terminal:\n" + shown.render();
    *differences = text;
  }
  return false;
}

int terminal_width(char32_t code_point, bool wide_ambiguous) {
  // Made on the first call and kept for the rest of the process. If the locale is missing, each
  // character starts from width 1.
  static const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  int width = 1;
  if (utf8 != static_cast<locale_t>(0)) {
    // uselocale switches the calling thread only, and the previous locale is put back so that the
    // test's own setting survives the call.
    const locale_t previous = ::uselocale(utf8);
    width = ::wcwidth(static_cast<wchar_t>(code_point));
    ::uselocale(previous);
  }
  // Must stay the same rule as in kWideShim, or parsed columns drift from what the server drew. ※
  // (U+203B) goes from 1 to 2, while the half-width ｱ (U+FF71) stays at 1.
  if (wide_ambiguous && width == 1 && code_point >= 0xA0 &&
      !(code_point >= 0xFF61 && code_point <= 0xFFDF)) {
    return 2;
  }
  return width;
}

// *at must be less than text.size(), since the lead byte is read without a check.
char32_t next_code_point(std::string_view text, std::size_t* at) {
  const auto byte = static_cast<unsigned char>(text[*at]);
  const std::size_t length = byte < 0x80   ? 1
                             : byte < 0xC2 ? 0  // a continuation byte, or an overlong lead
                             : byte < 0xE0 ? 2
                             : byte < 0xF0 ? 3
                             : byte < 0xF5 ? 4
                                           : 0;
  bool well_formed = length != 0 && *at + length <= text.size();
  // The mask keeps the payload bits of the lead byte: 1F, 0F or 07 for two, three or four bytes.
  // E2 80 BB starts as 2, becomes 80 and ends as 203B.
  char32_t c = !well_formed ? 0 : length == 1 ? byte : byte & (0x3F >> (length - 1));
  for (std::size_t i = 1; well_formed && i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[*at + i]);
    well_formed = (next & 0xC0) == 0x80;
    c = (c << 6) | (next & 0x3F);
  }
  // Moves one byte, not the expected length, so that a good character right after a broken one is
  // still read: E2 80 'a' gives U+FFFD twice, then 'a'.
  if (!well_formed) {
    ++*at;
    return 0xFFFD;
  }
  *at += length;
  return c;
}

char32_t first_code_point(std::string_view utf8) {
  std::size_t at = 0;
  return utf8.empty() ? 0xFFFD : next_code_point(utf8, &at);
}

// If no directory could be made, dir_ and socket_ both stay empty and start() reports it.
TmuxSession::TmuxSession() : dir_(make_temporary_directory("bpconsult-tmux")) {
  if (!dir_.empty()) socket_ = dir_ + "/socket";
}

TmuxSession::~TmuxSession() {
  // The server goes first, while its socket still exists in the directory removed below. running_
  // is set only after a successful start, so otherwise there is nothing to end.
  if (running_) tmux({"kill-server"});
  if (!dir_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
}

std::string TmuxSession::unavailable() {
  if (find_in_path("tmux").empty()) return "tmux is not installed";
  // The locale is opened only to see whether it exists, and freed at once.
  const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  if (utf8 == static_cast<locale_t>(0)) return "the C.UTF-8 locale is missing";
  ::freelocale(utf8);
  return "";
}

std::string TmuxSession::start(const std::string& pane_command, bool wide_ambiguous) {
  return start(pane_command, wide_ambiguous, TerminalScreen::kColumns, TerminalScreen::kRows);
}

std::string TmuxSession::start(const std::string& pane_command, bool wide_ambiguous, int columns,
                               int rows) {
  if (std::string why = unavailable(); !why.empty()) return why;
  if (dir_.empty()) return "no temporary directory";
  // Kept for capture(), which has to measure characters by the width rule this server was started
  // with.
  wide_ = wide_ambiguous;

  // env takes its -u options first, then assignments, then the command to run, so the shim's
  // LD_PRELOAD has to be appended before the tmux path. Dropping TMUX detaches the new server from
  // any tmux session the tests themselves run in.
  std::vector<std::string> command = {"/usr/bin/env", "-u",           "TMUX",          "-u",
                                      "LD_PRELOAD",   "LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
  if (wide_ambiguous) {
    const std::string compiler = find_in_path("cc");
    if (compiler.empty()) return "no C compiler for the wide wcwidth shim";
    const std::string source = dir_ + "/wide_wcwidth.c";
    const std::string library = dir_ + "/wide_wcwidth.so";
    // The temporary stream is closed at the end of this statement, so the source is complete on
    // disk before the compiler reads it.
    std::ofstream(source) << kWideShim;
    ProcessResult built =
        run_process({compiler, "-shared", "-fPIC", "-o", library, source, "-ldl"}, {});
    if (!built.exited || built.exit_code != 0)
      return "the wcwidth shim did not build: " + built.err;
    command.push_back("LD_PRELOAD=" + library);
  }
  // The pane never gets the shim: the program under test may be built with a sanitizer that
  // must come first among the libraries.
  for (const std::string& part :
       {find_in_path("tmux"), std::string("-S"), socket_, std::string("-f"),
        std::string("/dev/null"), std::string("new-session"), std::string("-d"), std::string("-x"),
        std::to_string(columns), std::string("-y"), std::to_string(rows), std::string("-s"),
        std::string("test"), std::string("-c"), dir_,
        "exec /usr/bin/env -u LD_PRELOAD " + pane_command}) {
    command.push_back(part);
  }
  ProcessResult started = run_process(command, {});
  if (!started.exited || started.exit_code != 0) {
    return "tmux could not start a session: " + started.err;
  }
  // From here on the destructor has a server to end.
  running_ = true;
  return "";
}

// Each call runs a client against the session's own socket. Only its output comes back: a failed
// command is not reported, so callers have to cope with an empty string.
std::string TmuxSession::tmux(const std::vector<std::string>& arguments) const {
  std::vector<std::string> command = {find_in_path("tmux"), "-S", socket_, "-f", "/dev/null"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return run_process(command, {}).out;
}

void TmuxSession::send_text(std::string_view utf8) const {
  // "--" ends the options, so text that begins with '-' is typed too.
  tmux({"send-keys", "-t", "test", "-l", "--", std::string(utf8)});
}

void TmuxSession::send_key(std::string_view name) const {
  tmux({"send-keys", "-t", "test", std::string(name)});
}

TerminalScreen TmuxSession::capture() const {
  // The lone ";" argument makes tmux run two commands in one go: first the rows, then one last
  // line with the cursor.
  const std::string output =
      tmux({"capture-pane", "-p", "-e", "-N", "-t", "test", ";", "display-message", "-p", "-t",
            "test", "#{cursor_x} #{cursor_y}"});
  std::vector<std::string> lines;
  std::istringstream stream(output);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  TerminalScreen screen;
  // Without any output the result is a blank screen with the cursor at row 1, column 1.
  if (lines.empty()) return screen;
  std::istringstream cursor(lines.back());
  int x = 0, y = 0;
  if (cursor >> x >> y) {
    // tmux counts the cursor from 0, TerminalScreen from 1: "4 2" means column 5, row 3.
    screen.cursor_column = x + 1;
    screen.cursor_row = y + 1;
  }
  // Removes the cursor line, which would otherwise be parsed as a row of the pane.
  lines.pop_back();
  // Declared outside the loop because a rendition left on at the end of one row still holds on the
  // next.
  CellAttr attr;
  for (std::size_t row = 0; row < lines.size() && row < TerminalScreen::kRows; ++row) {
    parse_row(lines[row], wide_, attr, screen.cells[row]);
  }
  return screen;
}

std::string TmuxSession::capture_text() const {
  return tmux({"capture-pane", "-p", "-t", "test"});
}

void TmuxSession::resize(int columns, int rows) const {
  tmux({"resize-window", "-t", "test", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

void TmuxSession::clear() const {
  tmux({"send-keys", "-R", "-t", "test", ";", "clear-history", "-t", "test"});
}

std::string TmuxSession::wait_for_text(std::string_view wanted,
                                       std::chrono::milliseconds limit) const {
  // A steady clock, so a change of the system time neither shortens nor stretches the wait.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::string shown = capture_text();
  // The first capture is checked before any sleep. When time runs out the last capture is returned
  // without an error, so the caller has to look for the text itself.
  while (shown.find(wanted) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    shown = capture_text();
  }
  return shown;
}

}  // namespace bpconsult::testing
