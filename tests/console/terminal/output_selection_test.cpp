// SPDX-License-Identifier: MIT
#include "console/terminal/output_selection.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "console/locale/user_locale.h"
#include "console/terminal/terminal_output.h"
#include "support/pseudo_terminal.h"
#include "support/shift_jis_locale.h"
#include "support/sjis.h"

namespace bpconsult {
namespace {

// Only a terminal in a Shift-JIS locale gets the bytes unchanged and paced; any other
// terminal gets them converted; anything but a terminal gets them raw.
TEST(OutputSelection, ChoosesKind) {
  struct Case {
    bool terminal;
    const char* charset;
    OutputKind kind;
  };
  const Case cases[] = {
      {false, "UTF-8", OutputKind::kRaw},
      {false, "SHIFT_JIS", OutputKind::kRaw},
      {true, "UTF-8", OutputKind::kConverted},
      {true, "ANSI_X3.4-1968", OutputKind::kConverted},
      {true, "EUC-JP", OutputKind::kConverted},
      {true, "", OutputKind::kConverted},
      {true, "SHIFT_JIS", OutputKind::kPacedRaw},
      {true, "Shift-JIS", OutputKind::kPacedRaw},
      {true, "SJIS", OutputKind::kPacedRaw},
      {true, "sjis-open", OutputKind::kPacedRaw},
      {true, "SHIFT_JISX0213", OutputKind::kPacedRaw},
      {true, "CP932", OutputKind::kPacedRaw},
      {true, "WINDOWS-31J", OutputKind::kPacedRaw},
      {true, "MS_KANJI", OutputKind::kPacedRaw},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.terminal ? "terminal, " : "file, ") + c.charset);
    EXPECT_EQ(c.kind, choose_output_kind(c.terminal, is_shift_jis_charset(c.charset)));
  }
}

// Output that is not a terminal keeps the raw bytes, frame pieces and all.
TEST(OutputSelection, PipeGetsRawBytes) {
  int fds[2];
  ASSERT_EQ(0, ::pipe(fds));
  {
    std::unique_ptr<OutputDevice> device = make_output_device(fds[1], false);
    EXPECT_EQ(nullptr, dynamic_cast<TerminalOutput*>(device.get()));
    device->write("\x1b[2J\x86\xA3\x81");
  }
  ::close(fds[1]);
  char buffer[16];
  const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
  ::close(fds[0]);
  EXPECT_EQ("\x1b[2J\x86\xA3\x81",
            std::string(buffer, static_cast<std::size_t>(std::max<ssize_t>(n, 0))));
}

// Counts the pauses and sleeps for none of them.
class CountingClock : public PauseClock {
 public:
  void sleep_for(std::chrono::nanoseconds duration) noexcept override {
    sleeps += std::to_string(duration.count() / 1000) + "us ";
  }
  std::string sleeps;
};

// What the device that make_output_device gives fd does in the locale: its kind (a
// TerminalOutput or not), then the sleeps of pause(800), pause(0) and pause(1), as
// "terminal: 8000us 10us". Before it reports, it writes `bytes` to fd. It runs in a child process,
// since a device for a terminal registers the colour reset for the end of its process.
std::string device_run(int fd, const std::string& locale, const std::string& locale_path,
                       const std::string& bytes) {
  int report[2];
  if (::pipe(report) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(report[0]);
    ::setenv("LC_ALL", locale.c_str(), 1);
    if (locale_path.empty()) {
      ::unsetenv("LOCPATH");
    } else {
      ::setenv("LOCPATH", locale_path.c_str(), 1);
    }
    std::unique_ptr<OutputDevice> device =
        make_output_device(fd, is_shift_jis_charset(locale_charset()));  // as main reads it
    CountingClock clock;
    device->use_clock(clock);
    for (int steps : {800, 0, 1}) device->pause(steps);
    device->write(bytes);
    device->flush();  // as the program does before it waits or ends
    const std::string kind = dynamic_cast<TerminalOutput*>(device.get()) ? "terminal" : "raw";
    (void)write_all(report[1], kind + ": " + clock.sleeps);
    ::_exit(0);
  }
  ::close(report[1]);
  std::string text;
  char buffer[256];
  for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(report[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) text += " (the child failed)";
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// A terminal gets the slow typing's pauses, a step of 10 us each, whether it shows Shift-JIS
// (the bytes as they are, an SGR whole) or another character set (the bytes converted); a pipe
// gets none.
TEST(OutputSelection, PacedOnATerminalOnly) {
  std::string why;
  const std::string sjis_path = testing::shift_jis_locale_path(&why);
  const std::string bytes = testing::sjis("血圧") + "\x1b[m";
  struct Case {
    const char* name;
    bool terminal;
    std::string locale;
    std::string report;
    std::string written;
  };
  const Case cases[] = {
      {"pipe", false, "C.UTF-8", "raw:", bytes},
      {"UTF-8 terminal", true, "C.UTF-8", "terminal: 8000us 10us", "血圧\x1b[0m"},
      {"Shift-JIS terminal", true, testing::kShiftJisLocale, "terminal: 8000us 10us",
       testing::sjis("血圧") + "\x1b[0m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.locale == testing::kShiftJisLocale && sjis_path.empty()) GTEST_SKIP() << why;
    testing::PseudoTerminal pty;
    int fds[2] = {-1, -1};
    if (c.terminal) {
      ASSERT_TRUE(pty.open(&why)) << why;
    } else {
      ASSERT_EQ(0, ::pipe(fds));
    }
    const int device_fd = c.terminal ? pty.slave() : fds[1];
    EXPECT_EQ(device_run(device_fd, c.locale, sjis_path, bytes), c.report);
    if (c.terminal) {
      EXPECT_EQ(pty.read_output(), c.written);
    } else {
      ::close(fds[1]);
      char buffer[64];
      const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
      ::close(fds[0]);
      EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(std::max<ssize_t>(n, 0))), c.written);
    }
  }
}

}  // namespace
}  // namespace bpconsult
