#include "console/terminal/signals.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

#include "console/fd_ready.h"
#include "console/terminal/restore_actions.h"

namespace bpconsult {
namespace {

// Read by the SIGINT handler; set before any handler is installed.
volatile sig_atomic_t break_mark_fd = -1;

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void write_break_mark(int fd) noexcept {
  static constexpr char kMark[] = {'^', 'C'};
  const char* rest = kMark;
  std::size_t left = sizeof kMark;
  while (left > 0) {
    const ssize_t n = write_when_ready(fd, rest, left);
    if (n <= 0) return;  // the mark is a courtesy; the break goes on without it
    rest += n;
    left -= static_cast<std::size_t>(n);
  }
}

// Ends the process by the signal itself, with its default action.
[[noreturn]] void die_by(int signal_number) noexcept {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  ::sigaction(signal_number, &default_action, nullptr);
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, signal_number);
  // The signal is blocked while its handler runs; unblocking delivers the raised one.
  ::raise(signal_number);
  ::sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
  ::_exit(128 + signal_number);  // only if the default action did not end the process
}

void on_break(int) noexcept {
  int fd = break_mark_fd;
  if (fd >= 0) {
    write_break_mark(fd);
    // The terminal's line discipline raises SIGINT first and then echoes the key itself if
    // echo is on. Restoring the modes (echo on) in that instant would show the mark twice,
    // so let the discipline finish with the key first.
    timespec settle{0, 20'000'000};
    ::nanosleep(&settle, nullptr);
  }
  run_restore_actions();
  ::_exit(0);
}

void on_ending_signal(int signal_number) noexcept {
  run_restore_actions();
  die_by(signal_number);
}

void install(int signal_number, void (*handler)(int), int flags) noexcept {
  struct sigaction action {};
  action.sa_handler = handler;
  // While one handler restores the terminal, the other ending signals wait, so the
  // restoring is never cut short by a second signal.
  sigemptyset(&action.sa_mask);
  for (int blocked : kEndingSignals) sigaddset(&action.sa_mask, blocked);
  action.sa_flags = flags;
  ::sigaction(signal_number, &action, nullptr);
}

}  // namespace

void install_signal_handlers(int mark_fd) noexcept {
  break_mark_fd = mark_fd;
  // No handler returns, so SA_RESTART changes nothing for them; it is set so that a read or
  // write is never cut short by a signal that was handled and resumed (the input and output
  // devices retry after EINTR all the same).
  install(SIGINT, on_break, SA_RESTART);
  for (int signal_number : {SIGTERM, SIGHUP, SIGQUIT}) {
    install(signal_number, on_ending_signal, SA_RESTART);
  }
  // SA_RESETHAND: a crash inside the handler itself then ends the process by the default
  // action instead of looping.
  for (int signal_number : kCrashSignals) {
    install(signal_number, on_ending_signal, SA_RESTART | SA_RESETHAND);
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, nullptr);
}

}  // namespace bpconsult
