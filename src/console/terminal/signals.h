// SPDX-License-Identifier: MIT
// How signals end or stop the program. Every handler restores the terminal first (the current
// terminal session's end or stop, terminal_session.h) and does only async-signal-safe work.
#pragma once

namespace bpconsult {

// Installs the handlers; main calls it once, first thing, whatever standard input is.
//   SIGINT (Ctrl+C at the terminal, or sent): a break. Writes the break mark "^C" to
//     break_mark_fd (the terminal the user types at, on its screen side: standard output
//     when it is a terminal, else the input terminal itself; -1 for no mark when standard
//     input is not a terminal), restores, and ends the process with exit code 0.
//   Every other signal whose default action ends the process and that can be caught
//     (SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM,
//     SIGPROF, SIGIO, SIGPWR, SIGSTKFLT and the real-time signals): restores, then dies by
//     the same signal, so that the parent sees why the program ended.
//   SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS: restores, then dies by the
//     same signal.
//   A signal of these (not the faults) or SIGTSTP that is ignored when the program starts
//     (nohup, a background job of a shell without job control) stays ignored.
//   SIGTSTP (kill -TSTP; the suspend key is a plain key in raw mode): stops the session
//     (TerminalSession::stop: the terminal's modes and attributes as the program found them),
//     stops by the default action, and once continued resumes it (raw mode again, the screen
//     redrawn); no continue is lost, however the two signals interleave. SIGCONT after any
//     other stop (SIGSTOP, SIGTTIN) resumes it too.
//   SIGPIPE: ignored; a write to a closed pipe then fails with EPIPE and the output device
//     reports it.
void install_signal_handlers(int break_mark_fd) noexcept;

}  // namespace bpconsult
