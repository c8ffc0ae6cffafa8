// SPDX-License-Identifier: MIT
#include "console/terminal/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/reader/input_device.h"
#include "console/terminal/key_decoder.h"
#include "support/sjis.h"

namespace bpconsult {
namespace {

using testing::sjis;

// The keys a Shift-JIS terminal sends for the bytes, cut as the keyboard cuts them.
std::vector<Key> keys_of(const std::string& typed) {
  ShiftJisKeys decoder;
  std::vector<Key> keys;
  std::size_t at = 0;
  while (at < typed.size()) {
    const auto first = static_cast<std::uint8_t>(typed[at++]);
    // Each call hands out one more byte and moves the shared position; running out stands for a
    // terminal that sends nothing further.
    ScannedKey key = scan_key(first, decoder, [&]() -> std::optional<std::uint8_t> {
      if (at == typed.size()) return std::nullopt;
      return static_cast<std::uint8_t>(typed[at++]);
    });
    // The scanner had to read one byte too many to see that the key was over. Stepping back lets
    // that byte begin the next key: in "u\x83\r" the Return that follows the lone lead byte still
    // ends the line.
    if (key.next) --at;
    keys.push_back({key.kind, key.kind == KeyKind::refused ? std::string() : key.bytes});
  }
  return keys;
}

// What one typed string leaves behind: the echoes of its keys joined in order, and the line as it
// stands at the end. The outcome stays kEditing if the keys run out before one ends the line.
struct Edited {
  std::string echo;
  std::string line;
  LineOutcome outcome = LineOutcome::kEditing;
  std::size_t keys_left = 0;  // keys after the one that ended the line
};

// Feeds the keys one at a time and stops at the first that ends the line or the input; later keys
// are counted, not fed.
Edited edit(const std::string& typed, const std::string& start = {}) {
  LineEditor editor(start);
  Edited edited;
  const std::vector<Key> keys = keys_of(typed);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const LineStep step = editor.feed(keys[i]);
    edited.echo += step.echo;
    if (step.outcome != LineOutcome::kEditing) {
      edited.outcome = step.outcome;
      edited.keys_left = keys.size() - i - 1;
      break;
    }
  }
  edited.line = editor.line();
  return edited;
}

TEST(LineEditor, EditsWholeLines) {
  struct Case {
    const char* name;
    std::string typed;
    std::string echo;
    std::string line;
    LineOutcome outcome;
  };
  const std::string a = sjis("あ");
  const std::string full(kMaxLineBytes, 'x');
  // Erasing a column is echoed as back, space, back, and a double-byte character doubles each
  // part. Ctrl+Z echoes nothing yet takes a byte of the line, so on a full line "y", the
  // double-byte character and Ctrl+Z each get a bell. Dropping two bytes from the full line leaves
  // exactly the room the double-byte character needs.
  const Case cases[] = {
      {"a line", "up.\r", "up.\r", "up.", LineOutcome::kLine},
      {"LF ends it as CR does", "up.\n", "up.\r", "up.", LineOutcome::kLine},
      {"Backspace and DEL erase the last character",
       "upx\b\x7f"
       "p.\r",
       "upx\b \b\b \bp.\r", "up.", LineOutcome::kLine},
      {"a double-byte character is erased with both columns", "u" + a + "\x7fp\r",
       "u" + a + "\b\b  \b\bp\r", "up", LineOutcome::kLine},
      {"Backspace on an empty line does nothing", "\b\x7fup\r", "up\r", "up", LineOutcome::kLine},
      {"Ctrl+Z is kept without an echo, and erased without one", "u\x1a\x1a\x7fp\r", "up\r",
       "u\x1ap", LineOutcome::kLine},
      {"escape sequences and other controls do nothing", "u\x1b[A\x1bOB\x01p\r", "up\r", "up",
       LineOutcome::kLine},
      {"a lead byte without its trail is refused with a bell", "u\x83\r", "u\a\r", "u",
       LineOutcome::kLine},
      {"Ctrl+D on an empty line ends the input", "\x04up\r", "", "", LineOutcome::kEnd},
      {"Ctrl+D elsewhere does nothing", "u\x04p\r", "up\r", "up", LineOutcome::kLine},
      {"the line is full at its limit", full + "y" + a + "\x1a\r", full + "\a\a\a\r", full,
       LineOutcome::kLine},
      {"a double-byte character fits to the last byte", full.substr(2) + a + "\r",
       full.substr(2) + a + "\r", full.substr(2) + a, LineOutcome::kLine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Edited edited = edit(c.typed);
    EXPECT_EQ(edited.echo, c.echo);
    EXPECT_EQ(edited.line, c.line);
    EXPECT_EQ(edited.outcome, c.outcome);
    // The kEnd case types Ctrl+D and then "up" and Return, so three keys must remain untouched.
    EXPECT_EQ(edited.keys_left, c.outcome == LineOutcome::kEnd ? 3u : 0u);
  }
}

// The bytes a single-key read delivered before the line begin it, one column each.
TEST(LineEditor, StartsWithTheRestOfACharacter) {
  // These two bytes would be one character if typed, erased by a single DEL. As starting bytes
  // they take one DEL each, with a one-column echo, and the starting bytes themselves are not
  // echoed.
  const Edited edited = edit("\x7f\x7fp\r", "\x82\xA0");
  EXPECT_EQ(edited.echo, "\b \b\b \bp\r");
  EXPECT_EQ(edited.line, "p");
}

}  // namespace
}  // namespace bpconsult
