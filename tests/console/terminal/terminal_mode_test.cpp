// SPDX-License-Identifier: MIT
#include "console/terminal/terminal_mode.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "console/terminal/restore_actions.h"
#include "support/pseudo_terminal.h"

namespace bpconsult {
namespace {

using testing::PseudoTerminal;

// Raw mode turns off exactly what stands between the keys and the program, and keeps the
// interrupt key and everything else.
TEST(TerminalMode, RawModeAttributes) {
  PseudoTerminal pty;
  std::string why;
  if (!pty.open(&why)) GTEST_SKIP() << why;
  termios original{};
  ASSERT_EQ(tcgetattr(pty.slave(), &original), 0);
  original.c_iflag |= ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP | BRKINT;
  original.c_oflag |= OPOST | ONLCR;
  original.c_lflag |= ICANON | ECHO | ECHOE | ECHONL | ISIG | IEXTEN;
  cfsetospeed(&original, B9600);

  termios raw = raw_mode_attributes(original);
  struct Flag {
    const char* name;
    bool set;
    bool wanted;
  };
  const Flag flags[] = {
      {"ICANON", (raw.c_lflag & ICANON) != 0, false},
      {"ECHO", (raw.c_lflag & ECHO) != 0, false},
      {"ECHONL", (raw.c_lflag & ECHONL) != 0, false},
      {"IEXTEN", (raw.c_lflag & IEXTEN) != 0, false},
      {"ISIG", (raw.c_lflag & ISIG) != 0, true},
      {"ECHOE kept", (raw.c_lflag & ECHOE) != 0, true},
      {"OPOST", (raw.c_oflag & OPOST) != 0, false},
      {"ICRNL", (raw.c_iflag & ICRNL) != 0, false},
      {"INLCR", (raw.c_iflag & INLCR) != 0, false},
      {"IGNCR", (raw.c_iflag & IGNCR) != 0, false},
      {"IXON", (raw.c_iflag & IXON) != 0, false},
      {"IXOFF", (raw.c_iflag & IXOFF) != 0, false},
      {"ISTRIP", (raw.c_iflag & ISTRIP) != 0, false},
      {"BRKINT kept", (raw.c_iflag & BRKINT) != 0, true},
      {"CS8", (raw.c_cflag & CSIZE) == CS8, true},
  };
  for (const Flag& flag : flags) {
    SCOPED_TRACE(flag.name);
    EXPECT_EQ(flag.set, flag.wanted);
  }
  EXPECT_EQ(raw.c_cc[VSUSP], _POSIX_VDISABLE);
  EXPECT_EQ(raw.c_cc[VQUIT], _POSIX_VDISABLE);
  EXPECT_EQ(raw.c_cc[VINTR], original.c_cc[VINTR]);
  EXPECT_EQ(raw.c_cc[VMIN], 1);
  EXPECT_EQ(raw.c_cc[VTIME], 0);
  EXPECT_EQ(cfgetospeed(&raw), static_cast<speed_t>(B9600));
}

// In a child process: entering raw mode (twice: the second call must not take a new
// snapshot) keeps a key typed before the switch, and the restore actions give back the
// terminal exactly as it was.
TEST(TerminalMode, EnterKeepsTypedAheadKeysAndRestoreIsExact) {
  PseudoTerminal pty;
  std::string why;
  if (!pty.open(&why)) GTEST_SKIP() << why;
  termios before{};
  ASSERT_EQ(tcgetattr(pty.slave(), &before), 0);
  ASSERT_NO_FATAL_FAILURE(pty.type("k"));  // waits in the canonical line, without Return

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int code = 0;
    if (!enter_raw_mode(pty.slave())) code = 10;
    termios raw{};
    tcgetattr(pty.slave(), &raw);
    if ((raw.c_lflag & (ICANON | ECHO)) != 0) code = 11;
    if (!enter_raw_mode(pty.slave())) code = 12;
    pollfd request{pty.slave(), POLLIN, 0};
    char key = 0;
    if (poll(&request, 1, 2000) != 1 || read(pty.slave(), &key, 1) != 1 || key != 'k') {
      code = 13;
    }
    run_restore_actions();
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10 not entered, 11 still canonical, 12 second call "
                                       "failed, 13 typed-ahead key lost";
  termios after{};
  ASSERT_EQ(tcgetattr(pty.slave(), &after), 0);
  testing::expect_same_modes(before, after);
}

// Something that is not a terminal is left alone.
TEST(TerminalMode, NotATerminal) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(enter_raw_mode(fds[0]) ? 1 : 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
}  // namespace bpconsult
