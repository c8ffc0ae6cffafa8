// SPDX-License-Identifier: MIT
// A pseudo-terminal pair for tests of the terminal layer: the test types at the master side
// and reads there what the program wrote; the code under test works on the slave side. The
// developer's own terminal is never touched.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <string_view>

#include "console/terminal/terminal_mode.h"

namespace bpconsult::testing {

class PseudoTerminal {
 public:
  PseudoTerminal() = default;
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;
  ~PseudoTerminal() {
    close_master();
    if (slave_ >= 0) ::close(slave_);
  }

  // Opens the pair with the system's default modes; on failure says why in *why.
  bool open(std::string* why) {
    if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) {
      *why = std::string("no pseudo-terminal available: ") + std::strerror(errno);
      return false;
    }
    return true;
  }

  // Opens the pair and puts the slave side in the program's raw mode (applied directly, not
  // through a TerminalSession, so that nothing ends with the test process).
  bool open_raw(std::string* why) {
    if (!open(why)) return false;
    termios modes{};
    if (::tcgetattr(slave_, &modes) != 0) {
      *why = std::string("tcgetattr: ") + std::strerror(errno);
      return false;
    }
    const termios raw = raw_mode_attributes(modes);
    if (::tcsetattr(slave_, TCSANOW, &raw) != 0) {
      *why = std::string("tcsetattr: ") + std::strerror(errno);
      return false;
    }
    return true;
  }

  int master() const { return master_; }
  int slave() const { return slave_; }

  void close_master() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }

  // Types the bytes at the keyboard side.
  void type(std::string_view bytes) const {
    while (!bytes.empty()) {
      ssize_t n = ::write(master_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      ASSERT_GT(n, 0) << std::strerror(errno);
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  // What reached the screen side: everything until no byte has come for `quiet`.
  std::string read_output(std::chrono::milliseconds quiet = std::chrono::milliseconds(100)) const {
    std::string output;
    while (read_some(output, quiet)) {
    }
    return output;
  }

  // Reads until the output holds `wanted`, or the time is up; returns all that was read.
  std::string read_until(std::string_view wanted,
                         std::chrono::milliseconds limit = std::chrono::seconds(10)) const {
    std::string output;
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (output.find(wanted) == std::string::npos) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !read_some(output, left)) break;
    }
    return output;
  }

 private:
  bool read_some(std::string& output, std::chrono::milliseconds wait) const {
    pollfd request{master_, POLLIN, 0};
    int ready = ::poll(&request, 1, static_cast<int>(wait.count()));
    if (ready <= 0) return false;
    char buffer[4096];
    ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;  // EIO once the slave side is closed everywhere
    output.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  int master_ = -1;
  int slave_ = -1;
};

// The modes of the terminal, field by field, so that a failure names the field.
inline void expect_same_modes(const termios& expected, const termios& actual) {
  EXPECT_EQ(expected.c_iflag, actual.c_iflag) << "c_iflag";
  EXPECT_EQ(expected.c_oflag, actual.c_oflag) << "c_oflag";
  EXPECT_EQ(expected.c_cflag, actual.c_cflag) << "c_cflag";
  EXPECT_EQ(expected.c_lflag, actual.c_lflag) << "c_lflag";
  for (std::size_t i = 0; i < NCCS; ++i) {
    EXPECT_EQ(expected.c_cc[i], actual.c_cc[i]) << "c_cc[" << i << "]";
  }
  EXPECT_EQ(cfgetispeed(&expected), cfgetispeed(&actual)) << "input speed";
  EXPECT_EQ(cfgetospeed(&expected), cfgetospeed(&actual)) << "output speed";
}

}  // namespace bpconsult::testing
