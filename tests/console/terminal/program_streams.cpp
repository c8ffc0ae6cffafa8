// SPDX-License-Identifier: MIT
#include "console/terminal/program_streams.h"

#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/process.h"

namespace bpconsult::testing {

using namespace std::chrono_literals;

pid_t start_program(const ProgramSetup& setup) {
  if (setup.terminal != nullptr) {
    // Set before the fork, so the window already has its size when the program starts.
    winsize size{setup.rows, 80, 0, 0};
    ::ioctl(setup.terminal->slave(), TIOCSWINSZ, &size);
  }
  const pid_t child = ::fork();
  // A failed fork leaves through here too, handing -1 to the caller.
  if (child != 0) return child;
  ::setsid();
  // Only a session leader can take a controlling terminal, so setsid comes first; the slave's
  // descriptor must still be open, so close_range comes later.
  if (setup.terminal != nullptr) ::ioctl(setup.terminal->slave(), TIOCSCTTY, 0);
  ::dup2(setup.in, STDIN_FILENO);
  ::dup2(setup.out, STDOUT_FILENO);
  ::dup2(setup.err, STDERR_FILENO);
  ::close_range(3, ~0U, 0);
  ::setenv("LC_ALL", setup.locale.c_str(), 1);
  if (!setup.locale_path.empty()) ::setenv("LOCPATH", setup.locale_path.c_str(), 1);
  ::execl(program_path().c_str(), "bpconsult", static_cast<char*>(nullptr));
  ::_exit(127);
}

bool is_running(pid_t child) {
  siginfo_t info{};
  // WNOWAIT leaves an ended child to be collected, so wait_for_end can still get its status
  // afterwards. With WNOHANG, success with si_pid still 0 means that nothing has ended yet.
  return ::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == 0;
}

std::optional<int> wait_for_end(pid_t child, std::chrono::milliseconds limit) {
  // The child's pidfd becomes readable when it ends.
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
  pollfd request{pidfd, POLLIN, 0};
  const bool ended = pidfd >= 0 && ::poll(&request, 1, static_cast<int>(limit.count())) == 1;
  if (pidfd >= 0) ::close(pidfd);
  // SIGKILL cannot be caught or ignored, so the waitpid below comes back and leaves no zombie. A
  // failed pidfd_open takes this path as well.
  if (!ended) ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!ended) return std::nullopt;
  return status;
}

std::string describe(std::optional<int> status) {
  if (!status) return "did not end";
  if (WIFEXITED(*status)) return "exit code " + std::to_string(WEXITSTATUS(*status));
  // sigabbrev_np leaves out the prefix: for SIGTERM it gives "TERM".
  if (WIFSIGNALED(*status)) return std::string("killed by SIG") + ::sigabbrev_np(WTERMSIG(*status));
  return "status " + std::to_string(*status);
}

std::string file_content(int fd) {
  std::string bytes;
  char buffer[4096];
  for (off_t at = 0;;) {
    // pread leaves the offset alone, which matters because a child that inherited the descriptor
    // shares it. 5000 bytes arrive as 4096, then 904, then 0, which ends the loop.
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
    if (n <= 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
}

std::string read_to_end(int fd, std::chrono::milliseconds limit) {
  std::string bytes;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // Worked out anew each round, so the limit covers the whole reading and not each wait.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd request{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&request, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[65536];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

std::string read_until_end(const PseudoTerminal& pty, pid_t child, std::optional<int>* status) {
  std::string shown;
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (is_running(child) && std::chrono::steady_clock::now() < deadline) {
    // Draining while the child runs keeps the terminal's buffer from filling up and blocking its
    // writes.
    shown += pty.read_output(20ms);
  }
  *status = wait_for_end(child, 1s);
  // Output written just before the end may still be waiting in the terminal.
  shown += pty.read_output();
  return shown;
}

}  // namespace bpconsult::testing
