// The program started in a tmux window of 60x20 (UTF-8): the message instead of the title,
// then the title once the window is 80x25, or once a key is pressed, which is dropped.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace bpconsult {
namespace {

// A piece of each screen, as tmux shows it in UTF-8.
constexpr const char* kMessage = "キーを押して";
constexpr const char* kTitle = "降圧剤投薬相談";
constexpr const char* kPrompt = "MENU";
constexpr const char* kMenu = "慎重に入力";  // the second instruction line

std::string run_output(const std::string& command) {
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    ::pclose(pipe);
  }
  return output;
}

class WindowSizeTmuxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "tmux is not installed";
    }
    char pattern[] = "/tmp/bpconsult-window-XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    dir_ = pattern;
    tmux_ = "tmux -S " + dir_ + "/tmux -f /dev/null ";
    const std::string start = "env LANG=C.UTF-8 LC_ALL=C.UTF-8 " + tmux_ +
                              "new-session -d -x 60 -y 20 '" BPCONSULT_EXE "; sleep 60'";
    if (std::system(start.c_str()) != 0) GTEST_SKIP() << "tmux could not start a session";
  }
  void TearDown() override {
    if (dir_.empty()) return;
    std::system((tmux_ + "kill-server >/dev/null 2>&1").c_str());
    std::system(("rm -rf " + dir_).c_str());
  }

  std::string screen() { return run_output(tmux_ + "capture-pane -p"); }
  void tmux(const std::string& command) { std::system((tmux_ + command).c_str()); }

  // The screen once it shows the text, or as it is when the time is up.
  std::string wait_for(const std::string& wanted,
                       std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string shown = screen();
    while (shown.find(wanted) == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      shown = screen();
    }
    return shown;
  }

  std::string dir_;
  std::string tmux_;
};

bool shows(const std::string& screen, const char* text) {
  return screen.find(text) != std::string::npos;
}

TEST_F(WindowSizeTmuxTest, MessageUntilTheWindowGrows) {
  std::string shown = wait_for(kMessage);
  ASSERT_TRUE(shows(shown, kMessage)) << shown;
  EXPECT_FALSE(shows(shown, kTitle)) << shown;
  tmux("resize-window -x 70 -y 22");  // still too small: the message stays
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  shown = screen();
  EXPECT_TRUE(shows(shown, kMessage)) << shown;
  EXPECT_FALSE(shows(shown, kTitle)) << shown;
  tmux("resize-window -x 80 -y 25");
  shown = wait_for(kPrompt);
  EXPECT_TRUE(shows(shown, kTitle)) << shown;
  EXPECT_FALSE(shows(shown, kMessage)) << shown;
}

// The w that dismisses the message does not reach the return prompt; the next w does.
TEST_F(WindowSizeTmuxTest, AKeyGoesOnAndIsDropped) {
  ASSERT_TRUE(shows(wait_for(kMessage), kMessage));
  tmux("send-keys w");
  std::string shown = wait_for(kTitle);
  ASSERT_TRUE(shows(shown, kTitle)) << shown;
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  shown = screen();
  EXPECT_TRUE(shows(shown, kTitle)) << shown;
  EXPECT_FALSE(shows(shown, kMenu)) << shown;
  tmux("send-keys w");
  shown = wait_for(kMenu);
  EXPECT_TRUE(shows(shown, kMenu)) << shown;
}

}  // namespace
}  // namespace bpconsult
