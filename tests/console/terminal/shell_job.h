// SPDX-License-Identifier: MIT
// The program as a shell's job on a pseudo-terminal: a session leader that plays the
// interactive shell (the pty its controlling terminal) starts the job in a process group of
// its own in the foreground and waits for it, so that a stop of the job stops it for real and
// only a continue brings it back. The job is the program itself, or a wrapper shell that runs
// it and then echoes END (sh -c 'bpconsult; echo END'), so that the program is not its
// group's leader.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>

#include "support/pseudo_terminal.h"

namespace bpconsult::testing {

struct JobSetup {
  int out = -1;                    // the program's standard output (the pty's slave, or a file)
  bool job_control = true;         // false: the program is the session leader itself
  bool wrapped = false;            // run through sh -c 'bpconsult; echo END'
  std::string locale = "C.UTF-8";  // LC_ALL
  std::string locale_path = {};    // LOCPATH, when not empty
};

// The shell's part and the program's process id. The shell ends with the job's exit code,
// or 128 + the signal that killed it.
struct Job {
  pid_t shell = -1;
  pid_t program = -1;
};

// Starts the job with pty's slave as its terminal (a window of 80x25) and standard input and
// error; program is -1 when it could not be started.
Job start_job(const PseudoTerminal& pty, const JobSetup& setup);

// Kills the job, should it still run when a case is left early (a failed assertion).
class JobReaper {
 public:
  explicit JobReaper(const Job& job) : job_(job) {}
  JobReaper(const JobReaper&) = delete;
  JobReaper& operator=(const JobReaper&) = delete;
  ~JobReaper();

 private:
  Job job_;
};

// The shell's exit code, or nothing (and the job killed) when it does not end in time.
std::optional<int> wait_for_job(const Job& job,
                                std::chrono::milliseconds limit = std::chrono::seconds(20));

// Whether the process is stopped (state T in /proc).
bool is_stopped(pid_t pid);

// Waits until the process is stopped (or running, with stopped false); false when it is not
// by the time the limit is up.
bool wait_for_state(pid_t pid, bool stopped,
                    std::chrono::milliseconds limit = std::chrono::seconds(10));

}  // namespace bpconsult::testing
