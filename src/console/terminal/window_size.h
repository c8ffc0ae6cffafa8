// SPDX-License-Identifier: MIT
// The window check before the first screen: every screen is laid out for 80 columns by 25
// rows, and a smaller terminal window would cut rows off and wrap the frames.
#pragma once

#include <optional>

#include "console/screen/screen.h"
#include "console/screen/target_console.h"
#include "console/terminal/key_decoder.h"

namespace bpconsult {

struct WindowSize {
  int rows = 0;
  int columns = 0;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// The size of the window of the terminal fd; nothing when fd is no terminal or the terminal
// does not know its size (it reports 0 rows or 0 columns).
[[nodiscard]] std::optional<WindowSize> window_size(int fd) noexcept;

constexpr bool holds_console(WindowSize size) {
  return size.rows >= kConsoleRows && size.columns >= kConsoleColumns;
}

// Reads one key (scan_key) from the terminal fd (in raw mode) and drops it, one byte at a
// time so that nothing after it leaves the terminal's queue. A byte read to learn where the
// key ends goes with it: ESC O and one byte, ESC and the byte after it (Alt with a key).
// Returns false when the terminal has ended.
bool discard_key(int fd, const KeyDecoder& decoder);

// The two sides of a terminal as the program uses them: where its keys are read and where its
// screen is written. Named, so that the two descriptors cannot change places unnoticed.
struct TerminalSides {
  int keys_fd = -1;
  int screen_fd = -1;
};

// When keys_fd and screen_fd are both terminals and the window of screen_fd is smaller than
// 80x25: clears the screen and shows the window_too_small message on row 1 through screen,
// then waits until the window holds 80x25 (woken by SIGWINCH, and looking again every
// second) or a key is pressed, which is dropped. While the window changes but stays too
// small, the message is shown again. Keys typed meanwhile other than the first stay queued.
// Otherwise (a redirected stream, a window large enough, a terminal that does not report its
// size) it returns at once and writes nothing.
void await_full_window(TerminalSides terminal, Screen& screen, const KeyDecoder& decoder);

}  // namespace bpconsult
