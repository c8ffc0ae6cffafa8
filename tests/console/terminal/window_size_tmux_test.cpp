// SPDX-License-Identifier: MIT
// The program started in a tmux window of 60x20 (UTF-8): the message instead of the title,
// then the title once the window is 80x25, or once a key is pressed, which is dropped. Every
// check waits for what the screen must come to show, never for a time.
#include <gtest/gtest.h>

#include <string>

#include "support/tmux_session.h"

namespace bpconsult {
namespace {

using testing::TmuxSession;

// A piece of each screen, as tmux shows it in UTF-8.
constexpr const char* kMessage = "キーを押すとこのまま始めます";
constexpr const char* kTitle = "降圧剤投薬相談";
constexpr const char* kPrompt = "MENU";

// The usage guide's first row, which the program shows only from the menu.
constexpr const char* kGuide = "1. 入力は，";

class WindowSizeTmuxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string why = session_.start("sh -c '" BPCONSULT_EXE "; sleep 60'", false, 60, 20);
        !why.empty()) {
      GTEST_SKIP() << why;
    }
  }

  std::string wait_for(const char* wanted) const { return session_.wait_for_text(wanted); }

  TmuxSession session_;
};

bool shows(const std::string& screen, const char* text) {
  return screen.find(text) != std::string::npos;
}

// A change that leaves the window too small shows the message again, on a screen the test
// has blanked first, and the title comes only once the window holds 80x25.
TEST_F(WindowSizeTmuxTest, MessageUntilTheWindowGrows) {
  std::string shown = wait_for(kMessage);
  ASSERT_TRUE(shows(shown, kMessage)) << shown;
  EXPECT_FALSE(shows(shown, kTitle)) << shown;
  session_.clear();
  shown = session_.capture_text();
  ASSERT_FALSE(shows(shown, kMessage)) << "the pane was not blanked:\n" << shown;
  session_.resize(70, 22);  // still too small: the message again, and no title
  shown = wait_for(kMessage);
  EXPECT_TRUE(shows(shown, kMessage)) << shown;
  EXPECT_FALSE(shows(shown, kTitle)) << shown;
  session_.resize(80, 25);
  shown = wait_for(kPrompt);
  EXPECT_TRUE(shows(shown, kTitle)) << shown;
  EXPECT_FALSE(shows(shown, kMessage)) << shown;
}

// The w that dismisses the message does not reach the return prompt. Typed after it, a goes
// to the prompt, which ignores it, w opens the menu and b the usage guide; had the first w
// reached the prompt, a would start the consultation instead, and the guide would never come.
TEST_F(WindowSizeTmuxTest, AKeyGoesOnAndIsDropped) {
  ASSERT_TRUE(shows(wait_for(kMessage), kMessage));
  session_.send_key("w");
  std::string shown = wait_for(kPrompt);
  ASSERT_TRUE(shows(shown, kTitle)) << shown;
  EXPECT_FALSE(shows(shown, kMessage)) << shown;
  for (const char* key : {"a", "w", "b"}) session_.send_key(key);
  shown = wait_for(kGuide);
  EXPECT_TRUE(shows(shown, kGuide)) << shown;
}

}  // namespace
}  // namespace bpconsult
