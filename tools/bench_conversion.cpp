// SPDX-License-Identifier: MIT
// Reports the CPU time of the whole scripted tour with its output converted for a UTF-8
// terminal and with the bytes passed on unchanged, without pacing, written to /dev/null, so
// that the difference is the conversion alone. Each run is a child process (the program ends
// by exiting); its user and system time come from wait4().
//
// Build and run (after a release build in build-bench):
//   g++ -O2 -std=c++20 -Isrc -Ibuild-bench/generated tools/bench_conversion.cpp \
//       build-bench/libbpconsult_core.a -o build-bench/bench_conversion
//   build-bench/bench_conversion [runs]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "app/console_access.h"
#include "app/menu.h"
#include "console/reader/answer_reader.h"
#include "console/screen/screen.h"
#include "console/terminal/stream_input.h"
#include "console/terminal/terminal_output.h"

namespace {

constexpr std::string_view kTour =
    "wa"
    "up.\nunch.\ndown.\nlow.\n\r"
    "wb"
    "wc\r\r\r"
    "wd\r"
    "we\r"
    "wz";

// One tour in a child process; its CPU time in microseconds.
long tour(bool converted) {
  int keys[2];
  if (::pipe(keys) != 0) std::exit(1);
  if (::write(keys[1], kTour.data(), kTour.size()) != static_cast<ssize_t>(kTour.size())) {
    std::exit(1);
  }
  ::close(keys[1]);
  const pid_t pid = ::fork();
  if (pid == 0) {
    using namespace bpconsult;
    ::dup2(keys[0], STDIN_FILENO);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    std::unique_ptr<OutputDevice> output;
    if (converted) {
      output = std::make_unique<TerminalOutput>(STDOUT_FILENO, std::chrono::microseconds::zero());
    } else {
      output = std::make_unique<FdOutput>(STDOUT_FILENO, std::chrono::microseconds::zero());
    }
    StreamInput input(STDIN_FILENO);
    Screen screen(*output);
    AnswerReader reader(input, screen);
    Console console{screen, reader};
    start_up(console);
  }
  ::close(keys[0]);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::exit(1);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1'000'000L + usage.ru_utime.tv_usec +
         usage.ru_stime.tv_usec;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 200;
  long total[2] = {0, 0};
  for (int i = 0; i < runs; ++i) {
    for (int converted = 0; converted < 2; ++converted) total[converted] += tour(converted == 1);
  }
  const double unchanged = static_cast<double>(total[0]) / runs / 1000.0;
  const double converted = static_cast<double>(total[1]) / runs / 1000.0;
  std::printf("tour without pacing to /dev/null, %d runs each (user+sys per run)\n", runs);
  std::printf("unchanged  %.3f ms\nconverted  %.3f ms\nconversion adds %.3f ms\n", unchanged,
              converted, converted - unchanged);
}
