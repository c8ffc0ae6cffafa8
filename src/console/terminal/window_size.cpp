// SPDX-License-Identifier: MIT
#include "console/terminal/window_size.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "console/fd_ready.h"
#include "console/terminal/key_grammar.h"
#include "console/words/console_words.h"

namespace bpconsult {
namespace {

volatile sig_atomic_t window_changed = 0;

void on_window_change(int) noexcept {
  window_changed = 1;
}

// One byte, read alone so that nothing after it leaves the terminal's queue. With a wait,
// nothing when no byte comes within it; without, it waits as long as it takes. Nothing at
// the end of the terminal or on an error.
std::optional<std::uint8_t> read_byte(int fd, std::optional<std::chrono::milliseconds> wait) {
  if (wait && !wait_until_ready(fd, POLLIN, *wait)) return std::nullopt;
  std::uint8_t byte = 0;
  if (read_when_ready(fd, &byte, 1) == 1) return byte;
  return std::nullopt;
}

// On a cleared screen, homed even where clearing does not home the cursor, in plain colours.
void show_message(Screen& screen) {
  screen.clear();
  screen.move_to(0, 0);
  screen.set_attributes(Sgr::reset);
  screen.write_text(sjis_text(ConsoleWord::window_too_small));
  screen.device().flush();  // shown before the wait
}

}  // namespace

std::optional<WindowSize> window_size(int fd) noexcept {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    return std::nullopt;
  }
  return WindowSize{.rows = size.ws_row, .columns = size.ws_col};
}

bool discard_key(int fd, const KeyDecoder& decoder) {
  const std::optional<std::uint8_t> first = read_byte(fd, std::nullopt);
  if (!first) return false;
  // The byte that shows where the key ends is dropped with it when it does not belong to
  // it: nothing can be put back into the terminal's queue.
  scan_key(*first, decoder, [fd] { return read_byte(fd, kEscapeSequenceWait); });
  return true;
}

void await_full_window(TerminalSides terminal, Screen& screen, const KeyDecoder& decoder) {
  const int keys_fd = terminal.keys_fd;
  const int screen_fd = terminal.screen_fd;
  if (::isatty(keys_fd) != 1 || ::isatty(screen_fd) != 1) return;
  const std::optional<WindowSize> size = window_size(screen_fd);
  if (!size || holds_console(*size)) return;

  // SIGWINCH stays blocked except inside the wait, so that a change that comes between
  // looking at the size and waiting still ends the wait.
  sigset_t window_signal;
  sigemptyset(&window_signal);
  sigaddset(&window_signal, SIGWINCH);
  sigset_t outside;
  ::sigprocmask(SIG_BLOCK, &window_signal, &outside);
  sigset_t during = outside;
  sigdelset(&during, SIGWINCH);
  struct sigaction action {};
  action.sa_handler = on_window_change;
  sigemptyset(&action.sa_mask);
  struct sigaction previous {};
  ::sigaction(SIGWINCH, &action, &previous);

  show_message(screen);
  for (;;) {
    window_changed = 0;
    pollfd request{keys_fd, POLLIN, 0};
    const timespec look_again{1, 0};
    const int ready = ::ppoll(&request, 1, &look_again, &during);
    if (ready > 0) {  // a key, or the end of the terminal, which the reader will meet
      discard_key(keys_fd, decoder);
      break;
    }
    if (ready < 0 && errno != EINTR) break;
    const std::optional<WindowSize> now = window_size(screen_fd);
    if (!now || holds_console(*now)) break;
    if (window_changed != 0) show_message(screen);
  }

  ::sigaction(SIGWINCH, &previous, nullptr);
  ::sigprocmask(SIG_SETMASK, &outside, nullptr);
}

}  // namespace bpconsult
