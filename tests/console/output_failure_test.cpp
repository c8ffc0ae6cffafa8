#include <gtest/gtest.h>

#include "console/console_words.h"
#include "support/process.h"

namespace bpconsult {
namespace {

using testing::program_path;
using testing::run_process;

// Output that the disk refuses: the message goes to standard error and the exit code says
// that the run failed.
TEST(OutputFailure, FullDiskEndsWithMessageOnStandardError) {
  testing::ProcessOptions options;
  options.stdout_path = "/dev/full";
  testing::ProcessResult result = run_process({program_path()}, options);
  ASSERT_TRUE(result.exited) << "signal " << result.signal;
  EXPECT_NE(result.exit_code, 0);
  EXPECT_EQ(result.err, std::string(text(ConsoleWord::os_error_1008)) + "\r\n");
}

}  // namespace
}  // namespace bpconsult
