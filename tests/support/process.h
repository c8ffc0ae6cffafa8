// SPDX-License-Identifier: MIT
// Runs a program as a process with its real standard streams, for tests; finds the programs
// the tests need on PATH and makes the temporary directories they work in.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace bpconsult::testing {

struct ProcessResult {
  std::string out;  // everything written to standard output
  std::string err;  // everything written to standard error
  bool exited = false;
  int exit_code = -1;  // when exited
  int signal = 0;      // when killed by a signal
  bool timed_out = false;
};

struct ProcessOptions {
  std::string input;        // fed to standard input through a pipe, then closed
  std::string stdin_path;   // when set, standard input is opened on this file instead
  std::string stdout_path;  // when set, standard output goes to this file
  std::chrono::milliseconds timeout{20000};
};

ProcessResult run_process(const std::vector<std::string>& argv, const ProcessOptions& options);

// The program under test, as built next to the tests.
std::string program_path();

// The executable of that name in the first directory of PATH that has one, as a shell finds
// it; "" when there is none.
std::string find_in_path(std::string_view name);

// A new directory of the test's own under the temporary directory (TMPDIR, or /tmp when it
// is not set), named prefix followed by six random characters; "" when it cannot be made.
std::string make_temporary_directory(std::string_view prefix);

}  // namespace bpconsult::testing
