// SPDX-License-Identifier: MIT
// The break mark of Ctrl+C belongs where the user sees it: on the terminal, even when
// standard output is redirected to a file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "console/terminal/program_streams.h"
#include "support/process.h"
#include "support/pseudo_terminal.h"

namespace bpconsult {
namespace {

using namespace std::chrono_literals;
using testing::file_content;

// Keys from a terminal, the screen into a file: Ctrl+C at the prompt shows "^C" on the
// terminal, and the file holds the program's stream alone, as a redirected run writes it.
TEST(BreakMark, GoesToTheTerminalWhenOutputIsAFile) {
  testing::ProcessOptions redirected;  // no keys: the stream up to the first prompt
  const std::string at_prompt = testing::run_process({testing::program_path()}, redirected).out;
  ASSERT_FALSE(at_prompt.empty());

  testing::PseudoTerminal pty;
  std::string why;
  if (!pty.open(&why)) GTEST_SKIP() << why;
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  const int out = ::fileno(file);
  const pid_t child =
      testing::start_program({.in = pty.slave(), .out = out, .err = pty.slave(), .terminal = &pty});
  ASSERT_GT(child, 0);
  // The program waits for a key once its stream up to the prompt is in the file.
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (file_content(out).size() < at_prompt.size() &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_NO_FATAL_FAILURE(pty.type("\x03"));
  std::optional<int> status;
  const std::string shown = testing::read_until_end(pty, child, &status);
  EXPECT_EQ(testing::describe(status), "exit code 0");
  EXPECT_EQ(shown, "^C");
  EXPECT_TRUE(file_content(out) == at_prompt)
      << "the file ends with "
      << ::testing::PrintToString(file_content(out).substr(
             at_prompt.size() - std::min<std::size_t>(at_prompt.size(), 8)));
  std::fclose(file);
}

}  // namespace
}  // namespace bpconsult
