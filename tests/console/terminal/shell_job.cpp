// SPDX-License-Identifier: MIT
#include "console/terminal/shell_job.h"

#include <dirent.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "support/process.h"

namespace bpconsult::testing {
namespace {

using namespace std::chrono_literals;

// The fields of /proc/<pid>/stat after the command's name: the state letter first, then the
// parent's process id.
std::string stat_after_name(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  const std::string line((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The name may itself hold spaces and parentheses, so the last ')' is the one that closes it: "7
  // (a) b) S 3" gives "S 3". A process that is gone gives an empty line, and so an empty string.
  const std::size_t name_end = line.rfind(')');
  return name_end == std::string::npos || name_end + 2 >= line.size() ? std::string()
                                                                      : line.substr(name_end + 2);
}

// The first child of parent found in /proc, or -1.
pid_t child_of(pid_t parent) {
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return -1;
  pid_t found = -1;
  while (const dirent* entry = ::readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    // Entries that are not wholly a number, such as "self", are not processes.
    if (end == entry->d_name || *end != '\0') continue;
    const std::string fields = stat_after_name(static_cast<pid_t>(pid));
    // Index 2 skips the state letter and its space; atol stops at the space after the parent's id.
    if (fields.size() > 2 && std::atol(fields.c_str() + 2) == parent) {
      found = static_cast<pid_t>(pid);
      break;
    }
  }
  ::closedir(proc);
  return found;
}

// The wrapper's child once it has one (the wrapper forks the program first thing).
pid_t wait_for_child(pid_t parent) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < deadline) {
    // The wrapper's id is reported before it has run the program, so its child may not exist at
    // first.
    if (const pid_t child = child_of(parent); child > 0) return child;
    std::this_thread::sleep_for(2ms);
  }
  return -1;
}

[[noreturn]] void exec_job(const PseudoTerminal& pty, const JobSetup& setup) {
  ::dup2(pty.slave(), STDIN_FILENO);
  ::dup2(setup.out, STDOUT_FILENO);
  ::dup2(pty.slave(), STDERR_FILENO);
  ::close_range(3, ~0U, 0);
  ::setenv("LC_ALL", setup.locale.c_str(), 1);
  if (!setup.locale_path.empty()) ::setenv("LOCPATH", setup.locale_path.c_str(), 1);
  const std::string program = program_path();
  // The echo after the program keeps the shell from replacing itself with it, so the program is a
  // child of the wrapper, which start_job looks up. Passing the path as $0 spares quoting it
  // inside the script.
  if (setup.wrapped) {
    ::execl("/bin/sh", "sh", "-c", "\"$0\"; echo END", program.c_str(),
            static_cast<char*>(nullptr));
  } else {
    ::execl(program.c_str(), "bpconsult", static_cast<char*>(nullptr));
  }
  ::_exit(127);
}

}  // namespace

Job start_job(const PseudoTerminal& pty, const JobSetup& setup) {
  winsize size{25, 80, 0, 0};
  ::ioctl(pty.slave(), TIOCSWINSZ, &size);
  // Carries the job's process id back, since with job control the job is a grandchild whose id
  // only the shell learns from fork.
  int report[2];
  if (::pipe(report) != 0) return {};
  const pid_t shell = ::fork();
  if (shell != 0) {
    ::close(report[1]);
    pid_t job = -1;
    // A short read means that the other side ended without reporting; the job is then -1.
    if (::read(report[0], &job, sizeof job) != sizeof job) job = -1;
    ::close(report[0]);
    // exec keeps the process id, so an unwrapped job's id is the program's own.
    return {shell, setup.wrapped && job > 0 ? wait_for_child(job) : job};
  }
  ::setsid();
  ::ioctl(pty.slave(), TIOCSCTTY, 0);
  // Without job control the session leader takes the job's branch itself and becomes the program
  // or its wrapper.
  const pid_t job = setup.job_control ? ::fork() : 0;
  if (job == 0) {
    if (setup.job_control) {
      ::setpgid(0, 0);
      // Having just left the foreground group, the job would be stopped by SIGTTOU when it calls
      // tcsetpgrp, so the signal is blocked around the call. It is unblocked again because the
      // mask survives exec.
      sigset_t ttou;
      sigemptyset(&ttou);
      sigaddset(&ttou, SIGTTOU);
      ::sigprocmask(SIG_BLOCK, &ttou, nullptr);
      ::tcsetpgrp(pty.slave(), ::getpid());
      ::sigprocmask(SIG_UNBLOCK, &ttou, nullptr);
    } else {
      const pid_t self = ::getpid();
      if (::write(report[1], &self, sizeof self) != sizeof self) ::_exit(127);
    }
    exec_job(pty, setup);
  }
  if (::write(report[1], &job, sizeof job) != sizeof job) ::_exit(127);
  int status = 0;
  // Without WUNTRACED a stopped job does not end this wait, so the shell stays until the job
  // really ends. It then exits as a shell reports it: 3 for exit code 3, 143 for SIGTERM (128 +
  // 15).
  while (::waitpid(job, &status, 0) < 0 && errno == EINTR) {
  }
  ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

JobReaper::~JobReaper() {
  // Zero means still running. If wait_for_job has already collected the shell, waitpid fails
  // instead and nothing is killed, as the ids may belong to others by then.
  if (job_.shell > 0 && ::waitpid(job_.shell, nullptr, WNOHANG) == 0) {
    if (job_.program > 0) ::kill(job_.program, SIGKILL);
    ::kill(job_.shell, SIGKILL);
    ::waitpid(job_.shell, nullptr, 0);
  }
}

std::optional<int> wait_for_job(const Job& job, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (::waitpid(job.shell, &status, WNOHANG) == job.shell) {
      // -1 stands for a shell that was itself killed by a signal; under job control a signal that
      // kills the job shows up as 128 + n.
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(10ms);
  }
  if (job.program > 0) ::kill(job.program, SIGKILL);
  ::kill(job.shell, SIGKILL);
  ::waitpid(job.shell, nullptr, 0);
  return std::nullopt;
}

bool is_stopped(pid_t pid) {
  const std::string fields = stat_after_name(pid);
  // A process that no longer exists counts as not stopped, so wait_for_state with stopped false
  // also succeeds once it has ended.
  return !fields.empty() && fields[0] == 'T';
}

bool wait_for_state(pid_t pid, bool stopped, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (is_stopped(pid) == stopped) return true;
    std::this_thread::sleep_for(5ms);
  }
  return false;
}

}  // namespace bpconsult::testing
