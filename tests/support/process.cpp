// SPDX-License-Identifier: MIT
#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>

namespace bpconsult::testing {

// Starts a program as a child process, exchanges data with it over pipes or files, and reports its
// output and how it ended. In run_process one poll loop feeds the input and drains both outputs
// together, because a child blocked on a full output pipe would stop reading its input. The loop
// ends when both outputs are closed or the time is up, and the child is then waited for. The other
// functions supply paths for such runs, and those that search or create return an empty string on
// failure.
std::string program_path() {
  return BPCONSULT_EXE;
}

std::string find_in_path(std::string_view name) {
  const char* path = std::getenv("PATH");
  // Without PATH the two usual system directories are searched. A PATH of ":/bin" gives "." first
  // and then "/bin".
  std::istringstream directories(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string directory; std::getline(directories, directory, ':');) {
    if (directory.empty()) directory = ".";  // an empty entry stands for the current one
    const std::string candidate = directory + "/" + std::string(name);
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

std::string make_temporary_directory(std::string_view prefix) {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) return "";
  std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
  // mkdtemp replaces the six X characters in place, so the pattern must be writable and afterwards
  // holds the name of the new directory.
  if (::mkdtemp(pattern.data()) == nullptr) return "";
  return pattern;
}

ProcessResult run_process(const std::vector<std::string>& argv, const ProcessOptions& options) {
  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    if (!options.stdin_path.empty()) {
      int fd = open(options.stdin_path.c_str(), O_RDONLY);
      dup2(fd, 0);
    } else {
      dup2(in_pipe[0], 0);
    }
    if (!options.stdout_path.empty()) {
      int fd = open(options.stdout_path.c_str(), O_WRONLY);
      dup2(fd, 1);
    } else {
      dup2(out_pipe[1], 1);
    }
    dup2(err_pipe[1], 2);
    // Once copied to 0, 1 and 2 the pipe ends must go: a child that kept the write end of its own
    // input would never see that input end.
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) {
      close(fd);
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // execv does not search PATH, so the first argument has to be a path. If it fails, _exit ends
    // the child with 127 without running the exit handlers inherited from the test process.
    execv(args[0], args.data());
    _exit(127);
  }
  // The parent drops the child's ends; while it held a write end itself, reading the outputs would
  // never reach end of file.
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  // Writing to a child that has closed its input then fails with EPIPE instead of killing the test
  // process.
  signal(SIGPIPE, SIG_IGN);
  // A write larger than the free space in the pipe must return early, or the loop could not go on
  // draining the outputs.
  fcntl(in_pipe[1], F_SETFL, O_NONBLOCK);

  ProcessResult result;
  std::string_view pending = options.input;
  int in_fd = in_pipe[1];
  if (pending.empty()) {
    close(in_fd);
    in_fd = -1;
  }
  bool out_open = true, err_open = true;
  const auto deadline = std::chrono::steady_clock::now() + options.timeout;
  while (out_open || err_open) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timed_out = true;
      kill(pid, SIGKILL);
      break;
    }
    // poll skips entries with a negative descriptor and sets their revents to 0, so closed streams
    // can keep their places in the array.
    pollfd fds[3] = {{out_open ? out_pipe[0] : -1, POLLIN, 0},
                     {err_open ? err_pipe[0] : -1, POLLIN, 0},
                     {in_fd, POLLOUT, 0}};
    if (poll(fds, 3, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
    char buffer[65536];
    auto drain = [&](int fd, bool& open, std::string& into, short revents) {
      // A hang-up is read as well, since output may still be waiting in the pipe; only a read of 0
      // bytes or a real error closes the stream.
      if (!(revents & (POLLIN | POLLHUP | POLLERR))) return;
      ssize_t n = read(fd, buffer, sizeof buffer);
      if (n > 0) {
        into.append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        open = false;
      }
    };
    drain(out_pipe[0], out_open, result.out, fds[0].revents);
    drain(err_pipe[0], err_open, result.err, fds[1].revents);
    if (in_fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t n = write(in_fd, pending.data(), pending.size());
      if (n > 0) pending.remove_prefix(static_cast<std::size_t>(n));
      // Closing the pipe after the last byte gives the child its end of input. EAGAIN and EINTR
      // only mean that the rest is tried again.
      if (pending.empty() || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        close(in_fd);
        in_fd = -1;
      }
    }
  }
  if (in_fd >= 0) close(in_fd);
  close(out_pipe[0]);
  close(err_pipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) {
    result.exited = true;
    result.exit_code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  return result;
}

}  // namespace bpconsult::testing
