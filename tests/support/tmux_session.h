// SPDX-License-Identifier: MIT
// A detached tmux server of a test's own, used as the real terminal: 80x25, UTF-8 locale,
// driven with send-keys and read back cell by cell with capture-pane -e, optionally drawing
// the ambiguous-width characters two columns wide through a preloaded wcwidth.
#pragma once

#include <array>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace bpconsult::testing {

// The rendition of a terminal cell, as SGR sets it.
struct CellAttr {
  int foreground = -1;  // -1 the default colour; 0 to 7 for SGR 30 to 37, 8 to 15 for 90 to 97
  int background = -1;
  unsigned flags = 0;  // bit n for SGR n, 1 (bold) to 9 (crossed out)

  bool underline() const { return (flags & (1u << 4)) != 0; }
  bool blink() const { return (flags & (1u << 5)) != 0; }
  bool reverse() const { return (flags & (1u << 7)) != 0; }
  friend bool operator==(const CellAttr&, const CellAttr&) = default;
};

// Applies one SGR parameter list (as in ESC [p;...;p m) to an attribute; an empty list resets.
CellAttr apply_sgr(CellAttr attr, const std::vector<int>& parameters);
// "default", or e.g. "fg 32, blink".
std::string describe(const CellAttr& attr);

struct TerminalCell {
  std::string text = " ";  // UTF-8; empty in the second column of a two-column character
  CellAttr attr;
};

// What a terminal shows: 25 rows of 80 cells, and the cursor (both counted from 1).
struct TerminalScreen {
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  // Defined out of line: clang 14 crashes trying to evaluate the 2000 cells as a constant.
  TerminalScreen();

  std::array<std::array<TerminalCell, kColumns>, kRows> cells{};
  int cursor_row = 1;
  int cursor_column = 1;

  TerminalCell& at(int row, int column) { return cells[row - 1][column - 1]; }
  const TerminalCell& at(int row, int column) const { return cells[row - 1][column - 1]; }
  // The rows as text, numbered, with the cursor's place, for failure messages.
  std::string render() const;
};

// Whether the two screens look alike: the same character in every cell with the same
// rendition, and the cursor in the same place. On a blank only what a blank shows counts
// (underline, reverse, background), not its foreground or blink.
// On failure it lists the first cells that differ and shows both screens.
bool same_screen(const TerminalScreen& expected, const TerminalScreen& shown,
                 std::string* differences);

// How wide tmux draws a character: glibc's wcwidth in C.UTF-8, and with wide_ambiguous the
// preloaded wcwidth of TmuxSession, which draws every one-column character beyond ASCII two
// columns wide except the half-width forms (in text from code page 932 these are exactly the
// double-byte characters of East Asian Width A and the like).
int terminal_width(char32_t code_point, bool wide_ambiguous);

// Decodes the UTF-8 character at text[*at] and moves *at past it; a byte that starts no
// character, or a character cut off by the end of the text, gives 0xFFFD and moves one byte.
// The tests' one UTF-8 decoder.
char32_t next_code_point(std::string_view text, std::size_t* at);
// The first code point of a UTF-8 text; 0xFFFD when it is not well formed.
char32_t first_code_point(std::string_view utf8);

class TmuxSession {
 public:
  // Makes the session's temporary directory; the server starts with start().
  TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;
  // Ends the server (and whatever still runs in its pane) and removes the directory.
  ~TmuxSession();

  // Why tmux cannot be used on this machine; empty when it can.
  static std::string unavailable();

  // Starts a server on a socket in the session's temporary directory, with one
  // detached session of 80x25 running command (a simple shell command, started in dir())
  // under LANG=LC_ALL=C.UTF-8. The shim is preloaded into the server only, never into the
  // pane's command. Returns why it failed, or "".
  std::string start(const std::string& command, bool wide_ambiguous);
  // The same with a window of columns x rows; capture() reads only an 80x25 one.
  std::string start(const std::string& command, bool wide_ambiguous, int columns, int rows);

  // The session's own temporary directory, for files of the test; removed at the end.
  const std::string& dir() const { return dir_; }
  bool wide_ambiguous() const { return wide_; }

  // Types the UTF-8 text as it is (send-keys -l).
  void send_text(std::string_view utf8) const;
  // Presses a key by its tmux name: Enter, BSpace, C-c, C-d...
  void send_key(std::string_view name) const;

  // The pane as it stands now (capture-pane -e -N, so that a trailing blank keeps its
  // rendition, and the cursor, in one command).
  TerminalScreen capture() const;
  // The pane's text as it stands now, without renditions (capture-pane -p): one line a row,
  // trailing blanks dropped.
  std::string capture_text() const;

  // The pane's text once it holds wanted (looked at every 20 ms), or as it is when the time
  // is up.
  std::string wait_for_text(std::string_view wanted,
                            std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

  // Makes the window columns x rows (resize-window), as when a user drags its edge.
  void resize(int columns, int rows) const;
  // Blanks the pane and drops its history (send-keys -R, clear-history) without a key reaching
  // the program, so that whatever the pane shows afterwards was written afterwards.
  void clear() const;

 private:
  std::string tmux(const std::vector<std::string>& arguments) const;

  std::string dir_;
  std::string socket_;
  bool wide_ = false;
  bool running_ = false;
};

}  // namespace bpconsult::testing
