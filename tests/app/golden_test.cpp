// SPDX-License-Identifier: MIT
// The default runs' bytes, kept as files: every new option adds behaviour behind itself, so
// the program run without one (and with the options that already existed) must write what it
// wrote when these files were made. BPCONSULT_UPDATE_GOLDEN=1 writes the files anew, for a
// change that an issue asks for; the diff then shows what changed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/sjis.h"

namespace bpconsult {
namespace {

// Every record a consultation can give, in the order of the answers' listings.
std::vector<std::string> every_record() {
  const char* three[] = {"up.\n", "unch.\n", "down.\n"};
  const char* side_effects[] = {"low.\n", "low-medium.\n", "medium-high.\n", "high.\n"};
  std::vector<std::string> records;
  for (const char* effect : three) {
    for (const char* recovery : three) {
      for (const char* stamina : three) {
        for (const char* side : side_effects) {
          records.push_back(std::string(effect) + recovery + stamina + side);
        }
      }
    }
  }
  return records;
}

// The keys of every consultation from the main menu back to it; explained: through the
// explanation screen.
std::string every_consultation(bool explained) {
  std::string keys = "w";
  for (const std::string& record : every_record()) {
    keys += "a" + record + "\r";
    if (explained) keys += "\r";
    keys += "w";
  }
  return keys + "z";
}

struct GoldenRun {
  const char* file;
  std::vector<std::string> arguments;
  std::string input;
};

const GoldenRun kRuns[] = {
    // Every screen: a consultation with an invalid answer, every reading, the exit.
    {"tour", {}, "wahigh.\nup.\nunch.\ndown.\nlow-medium.\n\rwbwc\r\r\rwd\rwe\rwz"},
    {"consultations", {}, every_consultation(false)},
    {"explained_tour",
     {"--explain"},
     "waunch.\nup.\nunch.\nhigh.\n\r\rwaup.\ndown.\nunch.\nlow.\n\rx\rwz"},
    {"explained_consultations", {"--explain"}, every_consultation(true)},
    {"knowledge", {"--knowledge"}, ""},
};

std::string golden_path(const char* name, const char* stream) {
  return std::string(BPCONSULT_SOURCE_DIR) + "/tests/golden/" + name + "." + stream;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first byte at which two streams part, for a failure that names the place.
std::size_t first_difference(const std::string& a, const std::string& b) {
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return i;
}

testing::ProcessResult run_in_utf8(const std::vector<std::string>& arguments,
                                   const std::string& input) {
  std::vector<std::string> argv = {"/usr/bin/env", "LC_ALL=C.UTF-8", testing::program_path()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  testing::ProcessOptions options;
  options.input = input;
  return testing::run_process(argv, options);
}

// Each run's standard output and standard error against its files, with the extra arguments
// before the run's own; with update, the files are written anew instead.
void compare_runs(const std::vector<std::string>& extra, bool update) {
  for (const GoldenRun& run : kRuns) {
    SCOPED_TRACE(run.file);
    std::vector<std::string> arguments = extra;
    arguments.insert(arguments.end(), run.arguments.begin(), run.arguments.end());
    const testing::ProcessResult result = run_in_utf8(arguments, run.input);
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exit_code, 0);
    const std::pair<const char*, const std::string*> streams[] = {{"out", &result.out},
                                                                  {"err", &result.err}};
    for (const auto& [stream, bytes] : streams) {
      const std::string path = golden_path(run.file, stream);
      if (update) {
        std::ofstream(path, std::ios::binary) << *bytes;
        continue;
      }
      const std::string expected = read_file(path);
      EXPECT_TRUE(expected == *bytes)
          << path << ": " << bytes->size() << " bytes written, " << expected.size()
          << " expected; they part at byte " << first_difference(expected, *bytes);
    }
  }
}

// Each run's standard output and standard error, byte for byte, in a UTF-8 locale.
TEST(Golden, DefaultStreamsUnchanged) {
  compare_runs({}, std::getenv("BPCONSULT_UPDATE_GOLDEN") != nullptr);
}

// The built-in knowledge printed as terms and read back from that file, in UTF-8 and in
// Shift-JIS: every run writes the same bytes as with the built-in knowledge.
TEST(Golden, SameStreamsFromTheKnowledgePrintedAsTerms) {
  const testing::ProcessResult terms = run_in_utf8({"--knowledge=terms"}, "");
  ASSERT_TRUE(terms.exited);
  ASSERT_EQ(terms.exit_code, 0);
  ASSERT_EQ(terms.err, "");
  const std::string directory = testing::make_temporary_directory("bpconsult-golden-");
  ASSERT_FALSE(directory.empty());
  const std::pair<const char*, std::string> files[] = {
      {"/knowledge-utf8.txt", terms.out}, {"/knowledge-sjis.txt", testing::sjis(terms.out)}};
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    const std::string path = directory + name;
    std::ofstream(path, std::ios::binary) << bytes;
    compare_runs({"--knowledge-file", path}, false);
    std::remove(path.c_str());
  }
  std::remove(directory.c_str());
}

}  // namespace
}  // namespace bpconsult
