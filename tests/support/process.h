// Runs a program as a process with its real standard streams, for tests.
#pragma once

#include <chrono>
#include <string>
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

}  // namespace bpconsult::testing
