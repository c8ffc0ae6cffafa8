// SPDX-License-Identifier: MIT
// The program as a process whose standard streams the test chooses one by one: pipes,
// files, a pseudo-terminal (which then becomes its controlling terminal), so that
// a test can give it a terminal for its keys and redirect its output, or make a stream
// non-blocking.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>

#include "support/pseudo_terminal.h"

namespace bpconsult::testing {

struct ProgramSetup {
  // Descriptors of the test process that become the program's standard streams.
  int in = -1;
  int out = -1;
  int err = -1;
  // Becomes the program's controlling terminal, with its window 80 columns wide and `rows`
  // rows high, when given.
  const PseudoTerminal* terminal = nullptr;
  unsigned short rows = 25;
  std::string locale = "C.UTF-8";  // LC_ALL
  std::string locale_path = {};    // LOCPATH, when not empty
};

// Starts the program; only the three streams are open in it.
pid_t start_program(const ProgramSetup& setup);

// Whether the child is still running; it is not waited for.
bool is_running(pid_t child);

// The child's wait status, or nothing (and the child killed) when it does not end in time.
std::optional<int> wait_for_end(pid_t child,
                                std::chrono::milliseconds limit = std::chrono::seconds(30));

// "exit code N" or "killed by SIGNAME", for failure messages that say how a run ended.
std::string describe(std::optional<int> status);

// The whole content of the file behind fd, wherever its offset stands.
std::string file_content(int fd);

// Reads fd until its end (or the time is up).
std::string read_to_end(int fd, std::chrono::milliseconds limit = std::chrono::seconds(30));

// Reads what the pty's master shows until the child has ended and nothing more comes;
// the child's wait status in *status (nothing when it did not end in time).
std::string read_until_end(const PseudoTerminal& pty, pid_t child, std::optional<int>* status);

}  // namespace bpconsult::testing
