// SPDX-License-Identifier: MIT
// The terminal of the page. In the browser the program's standard streams are an xterm.js
// terminal (web/terminal.js), reached through the calls that the terminal layer makes on any
// terminal: isatty, read, poll, write, nanosleep, tcgetattr and tcsetattr. The link wraps them
// (--wrap, cmake/web.cmake), so that the rest of the program runs as it does on a POSIX
// terminal and does not know where it runs; other descriptors go to the C library as before.
//
// Reading and sleeping wait on the page without blocking it: the program's stack is put
// aside (Asyncify) until a key comes or the time is up. The page only passes bytes: echo,
// line editing and the conversion to and from Shift-JIS are the program's, as everywhere.
//
// Ctrl+C: the page's terminal has no kernel to raise SIGINT, so the interrupt key (while the
// modes set with tcsetattr ask for it, ISIG) is a break request that these calls deliver the
// way a kernel does on the way back from a system call: the SIGINT handler runs, and the call
// fails with EINTR if the handler returns. The handler is called from here, not through the
// C library's raise(), which would call it through JavaScript, where it could not wait.
#include <emscripten.h>
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

extern "C" {
int __real_isatty(int fd);
ssize_t __real_read(int fd, void* buffer, size_t size);
ssize_t __real_write(int fd, const void* buffer, size_t size);
int __real_poll(pollfd* fds, nfds_t count, int timeout);
int __real_nanosleep(const timespec* request, timespec* remaining);
int __real_tcgetattr(int fd, termios* modes);
int __real_tcsetattr(int fd, int when, const termios* modes);
}

namespace {

// The page's side (Module.tty in web/terminal.js). The waits resolve to a count (bytes read,
// descriptors ready) or 0 when the time is up, and to -1 when a break ended them.
// clang-format off
EM_ASYNC_JS(int, page_read, (unsigned char* buffer, int size), {
  const bytes = await Module.tty.read(size);
  if (bytes === null) return -1;
  HEAPU8.set(bytes, buffer);
  return bytes.length;
});
EM_ASYNC_JS(int, page_wait_for_keys, (double milliseconds), {
  return await Module.tty.waitForKeys(milliseconds);
});
EM_ASYNC_JS(int, page_sleep, (double milliseconds), {
  return await Module.tty.sleep(milliseconds);
});
EM_JS(void, page_write, (const unsigned char* bytes, int size), {
  Module.tty.write(HEAPU8.slice(bytes, bytes + size));
});
EM_JS(void, page_set_interrupt, (int key), {
  Module.tty.setInterruptKey(key);
});
// clang-format on

bool is_page(int fd) {
  return fd == STDIN_FILENO || fd == STDOUT_FILENO || fd == STDERR_FILENO;
}

// The modes of the page's terminal, as a terminal starts: cooked, echo, Ctrl+C interrupts.
// Only ISIG and VINTR change what the page does; the program switches echo and line editing
// off and does both itself.
termios page_modes = [] {
  termios modes{};
  modes.c_iflag = ICRNL | IXON;
  modes.c_oflag = OPOST | ONLCR;
  modes.c_cflag = CS8 | CREAD;
  modes.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | IEXTEN;
  modes.c_cc[VINTR] = 0x03;
  modes.c_cc[VQUIT] = 0x1C;
  modes.c_cc[VERASE] = 0x7F;
  modes.c_cc[VKILL] = 0x15;
  modes.c_cc[VEOF] = 0x04;
  modes.c_cc[VSUSP] = 0x1A;
  modes.c_cc[VMIN] = 1;
  return modes;
}();

// Runs the SIGINT handler as the kernel would, or ends the program by the signal's default
// action.
void deliver_break() {
  struct sigaction action {};
  sigaction(SIGINT, nullptr, &action);
  if (action.sa_handler == SIG_IGN) return;
  if (action.sa_handler == SIG_DFL) _exit(128 + SIGINT);
  action.sa_handler(SIGINT);
}

double milliseconds(const timespec& time) {
  return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_nsec) / 1e6;
}

}  // namespace

extern "C" {

// The three standard streams are the page's terminal. (The page is built without a file
// system, whose C library would not know standard input as a terminal.)
int __wrap_isatty(int fd) {
  if (!is_page(fd)) return __real_isatty(fd);
  return 1;
}

ssize_t __wrap_read(int fd, void* buffer, size_t size) {
  if (fd != STDIN_FILENO) return __real_read(fd, buffer, size);
  if (size == 0) return 0;
  const int count =
      page_read(static_cast<unsigned char*>(buffer), static_cast<int>(size > 4096 ? 4096 : size));
  if (count >= 0) return count;
  deliver_break();
  errno = EINTR;
  return -1;
}

ssize_t __wrap_write(int fd, const void* buffer, size_t size) {
  if (fd != STDOUT_FILENO && fd != STDERR_FILENO) return __real_write(fd, buffer, size);
  if (size > 0) page_write(static_cast<const unsigned char*>(buffer), static_cast<int>(size));
  return static_cast<ssize_t>(size);
}

// Waits only on standard input, the one descriptor the terminal layer polls; a set that also
// holds other descriptors goes to the C library.
int __wrap_poll(pollfd* fds, nfds_t count, int timeout) {
  if (count != 1 || fds[0].fd != STDIN_FILENO) return __real_poll(fds, count, timeout);
  fds[0].revents = 0;
  const int ready = page_wait_for_keys(timeout < 0 ? -1.0 : static_cast<double>(timeout));
  if (ready < 0) {
    deliver_break();
    errno = EINTR;
    return -1;
  }
  if (ready > 0) fds[0].revents = static_cast<short>(fds[0].events & POLLIN);
  return fds[0].revents != 0 ? 1 : 0;
}

// The C library has no ppoll. The page delivers no signal but the break, so the mask, which
// only chooses the signals that may end the wait, changes nothing here.
int ppoll(pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t*) {
  if (timeout == nullptr) return __wrap_poll(fds, count, -1);
  return __wrap_poll(fds, count, static_cast<int>(milliseconds(*timeout)));
}

int __wrap_nanosleep(const timespec* request, timespec* remaining) {
  if (request == nullptr || request->tv_nsec < 0 || request->tv_nsec > 999'999'999 ||
      request->tv_sec < 0) {
    errno = EINVAL;
    return -1;
  }
  if (page_sleep(milliseconds(*request)) >= 0) return 0;
  if (remaining != nullptr) *remaining = timespec{};
  deliver_break();
  errno = EINTR;
  return -1;
}

int __wrap_tcgetattr(int fd, termios* modes) {
  if (!is_page(fd)) return __real_tcgetattr(fd, modes);
  *modes = page_modes;
  return 0;
}

int __wrap_tcsetattr(int fd, int when, const termios* modes) {
  if (!is_page(fd)) return __real_tcsetattr(fd, when, modes);
  page_modes = *modes;
  const bool interrupts = (modes->c_lflag & ISIG) != 0 && modes->c_cc[VINTR] != _POSIX_VDISABLE;
  page_set_interrupt(interrupts ? modes->c_cc[VINTR] : -1);
  return 0;
}

}  // extern "C"
