// SPDX-License-Identifier: MIT
#include "console/terminal/signals.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

#include "console/screen/output_device.h"
#include "console/terminal/terminal_session.h"

namespace bpconsult {
namespace {

void end_session() noexcept {
  if (TerminalSession* session = TerminalSession::current()) session->end();
}

void stop_session() noexcept {
  if (TerminalSession* session = TerminalSession::current()) session->stop();
}

void resume_session() noexcept {
  if (TerminalSession* session = TerminalSession::current()) session->resume();
}

// Read by the SIGINT handler; set before any handler is installed.
volatile sig_atomic_t break_mark_fd = -1;

// Every signal whose default action ends the process and that can be caught: SIGINT is the
// break; the others end the program by themselves after the terminal is restored. The
// real-time signals (whose numbers glibc decides at run time) end it the same way.
constexpr int kEndingSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,  SIGALRM,
                                  SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ,  SIGVTALRM,
                                  SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT};
// The faults, and the signals a debugger or a seccomp filter raises for an instruction.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
constexpr int kJobControlSignals[] = {SIGTSTP, SIGCONT};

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
    write_best_effort(fd, "^C");  // the mark is a courtesy; the break goes on without it
    // The terminal's line discipline raises SIGINT first and then echoes the key itself if
    // echo is on. Restoring the modes (echo on) in that instant would show the mark twice,
    // so let the discipline finish with the key first.
    timespec settle{0, 20'000'000};
    ::nanosleep(&settle, nullptr);
  }
  end_session();
  ::_exit(0);
}

void on_ending_signal(int signal_number) noexcept {
  end_session();
  die_by(signal_number);
}

// Set while on_stop runs: a continue that comes then is counted, and on_stop puts the
// terminal back itself once the stop is over.
volatile sig_atomic_t stopping = 0;
volatile sig_atomic_t continues_while_stopping = 0;

// SIGTSTP: the terminal as the program found it, then the stop itself (the default action),
// then the terminal back. A continue may come at any moment of this, and none may be lost:
// a stop signal being generated discards a pending SIGCONT, and a SIGCONT being generated
// discards a pending stop. So SIGCONT is not blocked here once the handler has begun; its
// handler only counts it, and the stop is raised while SIGTSTP is blocked:
//   - a continue before the raise is counted, and the raised stop is then discarded (an
//     ignored signal's pending instance is dropped);
//   - a continue after the raise discards the raised stop itself;
//   - a continue once the process has stopped continues it.
// Either way the process goes on, and the terminal is put back here. A stop the kernel
// discards (a process group with no shell left to continue it) brings no continue at all;
// the terminal is put back the same way.
void on_stop(int) noexcept {
  const int saved_errno = errno;
  // SIGCONT is blocked as the handler begins (sa_mask), so that none can run on_continue
  // in full before this handler takes continues in: one that came meanwhile is delivered,
  // and counted, when it is unblocked here.
  stopping = 1;
  const sig_atomic_t continues_before = continues_while_stopping;
  sigset_t continue_signal;
  sigemptyset(&continue_signal);
  sigaddset(&continue_signal, SIGCONT);
  ::sigprocmask(SIG_UNBLOCK, &continue_signal, nullptr);
  stop_session();
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  struct sigaction ours {};
  ::sigaction(SIGTSTP, &default_action, &ours);
  ::raise(SIGTSTP);
  if (continues_while_stopping != continues_before) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGTSTP, &ignore, nullptr);
  } else {
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, SIGTSTP);
    // Unblocking delivers the raised stop, which stops the process until a SIGCONT.
    ::sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
    ::sigprocmask(SIG_BLOCK, &just_this, nullptr);
  }
  ::sigaction(SIGTSTP, &ours, nullptr);
  resume_session();
  stopping = 0;
  errno = saved_errno;
}

// SIGCONT, after a stop of any kind (SIGTSTP, SIGSTOP, SIGTTIN): raw mode again and the
// screen redrawn, since the shell took the terminal meanwhile. Inside on_stop it is left
// to on_stop.
void on_continue(int) noexcept {
  if (stopping != 0) {
    continues_while_stopping = continues_while_stopping + 1;
    return;
  }
  const int saved_errno = errno;
  resume_session();
  errno = saved_errno;
}

void install(int signal_number, void (*handler)(int), int flags) noexcept {
  struct sigaction action {};
  action.sa_handler = handler;
  // While one handler restores the terminal or puts it back, the other signals that change
  // the terminal wait, so that no change is cut short by another.
  sigemptyset(&action.sa_mask);
  for (int blocked : kEndingSignals) sigaddset(&action.sa_mask, blocked);
  for (int blocked = SIGRTMIN; blocked <= SIGRTMAX; ++blocked) sigaddset(&action.sa_mask, blocked);
  for (int blocked : kJobControlSignals) sigaddset(&action.sa_mask, blocked);
  action.sa_flags = flags;
  ::sigaction(signal_number, &action, nullptr);
}

// A signal that was ignored when the program started stays ignored: nohup ignores SIGHUP,
// and a shell without job control SIGINT and SIGQUIT for a job it starts in the background.
void install_unless_ignored(int signal_number, void (*handler)(int), int flags) noexcept {
  struct sigaction current {};
  if (::sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) return;
  install(signal_number, handler, flags);
}

}  // namespace

void install_signal_handlers(int mark_fd) noexcept {
  break_mark_fd = mark_fd;
  // SA_RESTART: a read or write is not cut short by a stop and continue (the input and output
  // devices retry after EINTR all the same). The ending handlers never return, so it changes
  // nothing for them.
  for (int signal_number : kEndingSignals) {
    install_unless_ignored(signal_number, signal_number == SIGINT ? on_break : on_ending_signal,
                           SA_RESTART);
  }
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
    install_unless_ignored(signal_number, on_ending_signal, SA_RESTART);
  }
  install_unless_ignored(SIGTSTP, on_stop, SA_RESTART);
  install(SIGCONT, on_continue, SA_RESTART);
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
