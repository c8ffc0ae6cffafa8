// The program started in a tmux window of 60x20 (UTF-8): the message instead of the title,
// then the title once the window is 80x25, or once a key is pressed, which is dropped.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/tmux_session.h"

namespace bpconsult {
namespace {

using testing::TmuxSession;

// A piece of each screen, as tmux shows it in UTF-8.
constexpr const char* kMessage = "キーを押すとこのまま始めます";
constexpr const char* kTitle = "降圧剤投薬相談";
constexpr const char* kPrompt = "MENU";
constexpr const char* kMenu = "慎重に入力";  // the second instruction line

class WindowSizeTmuxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string why = session_.start("sh -c '" BPCONSULT_EXE "; sleep 60'", false, 60, 20);
        !why.empty()) {
      GTEST_SKIP() << why;
    }
  }

  std::string screen() const { return session_.capture_text(); }

  // The screen once it shows the text, or as it is when the time is up.
  std::string wait_for(const std::string& wanted,
                       std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string shown = screen();
    while (shown.find(wanted) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      shown = screen();
    }
    return shown;
  }

  TmuxSession session_;
};

bool shows(const std::string& screen, const char* text) {
  return screen.find(text) != std::string::npos;
}

TEST_F(WindowSizeTmuxTest, MessageUntilTheWindowGrows) {
  std::string shown = wait_for(kMessage);
  ASSERT_TRUE(shows(shown, kMessage)) << shown;
  EXPECT_FALSE(shows(shown, kTitle)) << shown;
  session_.resize(70, 22);  // still too small: the message stays
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  shown = screen();
  EXPECT_TRUE(shows(shown, kMessage)) << shown;
  EXPECT_FALSE(shows(shown, kTitle)) << shown;
  session_.resize(80, 25);
  shown = wait_for(kPrompt);
  EXPECT_TRUE(shows(shown, kTitle)) << shown;
  EXPECT_FALSE(shows(shown, kMessage)) << shown;
}

// The w that dismisses the message does not reach the return prompt; the next w does.
TEST_F(WindowSizeTmuxTest, AKeyGoesOnAndIsDropped) {
  ASSERT_TRUE(shows(wait_for(kMessage), kMessage));
  session_.send_key("w");
  std::string shown = wait_for(kTitle);
  ASSERT_TRUE(shows(shown, kTitle)) << shown;
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  shown = screen();
  EXPECT_TRUE(shows(shown, kTitle)) << shown;
  EXPECT_FALSE(shows(shown, kMenu)) << shown;
  session_.send_key("w");
  shown = wait_for(kMenu);
  EXPECT_TRUE(shows(shown, kMenu)) << shown;
}

}  // namespace
}  // namespace bpconsult
