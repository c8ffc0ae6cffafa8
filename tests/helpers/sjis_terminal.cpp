// SPDX-License-Identifier: MIT
// A Shift-JIS terminal made of a UTF-8 one, for the tests that drive the program in its
// Shift-JIS locale through tmux: runs the command on a pseudo-terminal of its own (the size
// of this one) and hands what the command writes on to this terminal converted to UTF-8 as
// the program's own conversion does it (Cp932ToUtf8, so a character shows the glyph the
// program gives a UTF-8 terminal), everything else byte for byte: the controls and escape
// sequences mean to this terminal what they mean to the command. What is typed goes to the
// command as it is (the tests type ASCII only). Ends with the command's end.
//
//   sjis_terminal COMMAND [ARGUMENT...]
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

#include "console/locale/cp932_conversion.h"
#include "console/screen/output_device.h"

namespace {

// Reads fd into buffer; the count, or 0 at its end or on an error.
std::size_t read_some(int fd, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd, buffer, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) return 0;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: sjis_terminal COMMAND [ARGUMENT...]\n", stderr);
    return 2;
  }
  winsize size{25, 80, 0, 0};
  ::ioctl(STDIN_FILENO, TIOCGWINSZ, &size);
  int master = -1;
  const pid_t child = ::forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) return 1;
  if (child == 0) {
    ::execvp(argv[1], argv + 1);
    ::_exit(127);
  }
  // This terminal passes every key on: the command's own terminal does the line discipline.
  termios saved{};
  const bool terminal = ::tcgetattr(STDIN_FILENO, &saved) == 0;
  if (terminal) {
    termios raw = saved;
    ::cfmakeraw(&raw);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  bpconsult::Cp932ToUtf8 utf8;
  char buffer[4096];
  pollfd fds[2] = {{master, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
  for (;;) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      const std::size_t n = read_some(master, buffer, sizeof buffer);
      if (n == 0) break;  // the command and everything it started are gone
      std::string shown;
      utf8.convert(std::string_view(buffer, n), shown);
      if (bpconsult::write_all(STDOUT_FILENO, shown) != 0) break;
    }
    if ((fds[1].revents & POLLIN) != 0) {
      const std::size_t n = read_some(STDIN_FILENO, buffer, sizeof buffer);
      if (n == 0) {
        fds[1].fd = -1;  // no more keys
      } else if (bpconsult::write_all(master, std::string_view(buffer, n)) != 0) {
        break;
      }
    }
  }
  if (terminal) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
