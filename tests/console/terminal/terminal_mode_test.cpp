// SPDX-License-Identifier: MIT
#include "console/terminal/terminal_mode.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "console/terminal/terminal_session.h"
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

// In a child process: a terminal session puts the keyboard in raw mode and keeps a key
// typed before the switch, and its end gives back the terminal exactly as it was.
TEST(TerminalMode, SessionKeepsTypedAheadKeysAndRestoresExactly) {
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
    {
      TerminalSession session(pty.slave(), -1, false);
      if (!session.keys_raw()) code = 10;
      termios raw{};
      tcgetattr(pty.slave(), &raw);
      if ((raw.c_lflag & (ICANON | ECHO)) != 0) code = 11;
      pollfd request{pty.slave(), POLLIN, 0};
      char key = 0;
      if (poll(&request, 1, 2000) != 1 || read(pty.slave(), &key, 1) != 1 || key != 'k') {
        code = 13;
      }
    }
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10 not entered, 11 still canonical, 13 typed-ahead "
                                       "key lost";
  termios after{};
  ASSERT_EQ(tcgetattr(pty.slave(), &after), 0);
  testing::expect_same_modes(before, after);
}

// Something that is not a terminal is left alone, in this process: no fork is needed, and
// the test forgets the session afterwards.
TEST(TerminalMode, NotATerminal) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  {
    TerminalSession session(fds[0], fds[1], false);
    EXPECT_FALSE(session.keys_raw());
    EXPECT_EQ(TerminalSession::current(), &session);
  }
  EXPECT_EQ(TerminalSession::current(), nullptr);
  close(fds[0]);
  close(fds[1]);
}

// In this process, with no fork: a session on a pty that is not this process's terminal
// hands the modes back as found at a stop and at its end, and once ended a continue changes
// nothing (a continue in the background never takes raw mode either).
TEST(TerminalMode, SessionStopAndEndInThisProcess) {
  PseudoTerminal pty;
  std::string why;
  if (!pty.open(&why)) GTEST_SKIP() << why;
  termios before{};
  ASSERT_EQ(tcgetattr(pty.slave(), &before), 0);
  termios now{};
  {
    TerminalSession session(pty.slave(), -1, false);
    ASSERT_TRUE(session.keys_raw());
    ASSERT_EQ(tcgetattr(pty.slave(), &now), 0);
    {
      SCOPED_TRACE("raw while it runs");
      testing::expect_same_modes(raw_mode_attributes(before), now);
    }
    session.stop();
    ASSERT_EQ(tcgetattr(pty.slave(), &now), 0);
    {
      SCOPED_TRACE("as found while stopped");
      testing::expect_same_modes(before, now);
    }
    session.end();
    session.resume();
    ASSERT_EQ(tcgetattr(pty.slave(), &now), 0);
    {
      SCOPED_TRACE("as found after the end and a continue");
      testing::expect_same_modes(before, now);
    }
  }
  EXPECT_EQ(TerminalSession::current(), nullptr);
}

}  // namespace
}  // namespace bpconsult
