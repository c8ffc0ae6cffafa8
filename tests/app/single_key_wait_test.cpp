// SPDX-License-Identifier: MIT
// Every wait for a single key (the title's and the other return prompts, the main menu, the
// readings' and the echo screen's waits for Return) takes a double-byte character as one
// wrong key, even one whose second byte is a menu letter: the run goes on exactly as after
// another double-byte character whose second byte is no letter, typed at a terminal and
// read from a redirected input, in a UTF-8 and in a Shift-JIS locale.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/terminal/program_streams.h"
#include "console/terminal/terminal_view.h"
#include "support/process.h"
#include "support/pseudo_terminal.h"
#include "support/shift_jis_locale.h"
#include "support/sjis.h"

namespace bpconsult {
namespace {

// The keys of a run up to the wait, and after it to the end (as a redirected input reads
// them: Return is CR).
struct Wait {
  const char* name;
  std::string before;
  std::string after;
  bool typed_too = false;  // also typed (a typed run takes seconds; the keyboard is the same)
};

const std::vector<Wait>& waits() {
  static const std::vector<Wait> all = {
      {"the title's return prompt", "", "wz", true},
      {"the main menu", "w", "z", true},
      {"the return prompt after a reading", "wb", "wz"},
      {"the first page of the overview", "wc", "\r\r\rwz", true},
      {"the page of the side effects", "wd", "\rwz"},
      {"the impressions", "we", "\rwz"},
      {"the echo screen", "waup.\runch.\rdown.\rlow-medium.\r", "wz"},
  };
  return all;
}

// Double-byte characters whose second byte is a key of some wait: ヘ 83 77 and Ｘ 82 77
// (w), ホ 83 7A (z), Ｂ 82 61, ヂ 83 61 and 餌 89 61 (a), Ｃ to Ｆ 82 62 to 82 65 (b to e).
const char* const kLetterTrails[] = {"ヘ", "Ｘ", "ホ", "Ｂ", "ヂ", "餌", "Ｃ", "Ｄ", "Ｅ", "Ｆ"};
const char* const kTypedLetterTrails[] = {"ヘ", "ホ", "Ｂ"};
// A wrong key whose second byte (9F) is no key, and which no screen shows: 亜.
const char* const kPlainWrongKey = "亜";

// The text with its pieces from replaced, the first by the first of to, and so on; the
// pieces after the last of to stay.
std::string replace_in_turn(std::string text, const std::string& from,
                            const std::vector<std::string>& to) {
  std::size_t at = 0;
  for (const std::string& piece : to) {
    at = text.find(from, at);
    if (at == std::string::npos) break;
    text.replace(at, from.size(), piece);
    at += piece.size();
  }
  return text;
}

struct Mode {
  const char* name;
  bool typed;
  bool shift_jis;
  friend void PrintTo(const Mode& mode, std::ostream* out) { *out << mode.name; }
};

class SingleKeyWait : public ::testing::TestWithParam<Mode> {
 protected:
  // The program's output for the keys (Shift-JIS bytes, Return as CR): from a redirected
  // input, or typed at a terminal once it shows the title's prompt, in the mode's locale.
  std::string run(const std::string& keys) {
    const Mode& mode = GetParam();
    const std::string locale = mode.shift_jis ? testing::kShiftJisLocale : "C.UTF-8";
    if (!mode.typed) {
      testing::ProcessOptions options;
      options.input = keys;
      const testing::ProcessResult result =
          testing::run_process({testing::program_path()}, options);
      EXPECT_TRUE(result.exited && result.exit_code == 0) << "the run did not end well";
      return result.out;
    }
    testing::PseudoTerminal pty;
    std::string why;
    EXPECT_TRUE(pty.open(&why)) << why;
    const pid_t child = testing::start_program({.in = pty.slave(),
                                                .out = pty.slave(),
                                                .err = pty.slave(),
                                                .terminal = &pty,
                                                .locale = locale,
                                                .locale_path = locale_path_});
    const std::string prompt = testing::terminal_bytes(title_prompt_, mode.shift_jis);
    std::string shown = pty.read_until(prompt);
    EXPECT_EQ(shown, prompt);
    // A UTF-8 terminal sends its characters in UTF-8.
    pty.type(mode.shift_jis ? keys : testing::utf8(keys));
    std::optional<int> status;
    shown += testing::read_until_end(pty, child, &status);
    EXPECT_EQ(testing::describe(status), "exit code 0");
    return shown;
  }

  void SetUp() override {
    if (GetParam().shift_jis) {
      std::string why;
      locale_path_ = testing::shift_jis_locale_path(&why);
      if (locale_path_.empty()) GTEST_SKIP() << why;
    }
    testing::ProcessOptions options;
    title_prompt_ = testing::run_process({testing::program_path()}, options).out;
  }

  std::string locale_path_;
  std::string title_prompt_;  // the redirected stream up to the title's prompt
};

// Redirected, each key is a case of its own. Typed, where a run takes seconds (the menu
// is typed out again after each wrong key), one key for each letter that a wait takes (w,
// z, a) goes one after the other at the same wait: the run goes on as after as many plain
// wrong keys, their echoes apart.
TEST_P(SingleKeyWait, TakesADoubleByteCharacterAsOneWrongKey) {
  const Mode& mode = GetParam();
  const auto glyph = [&mode](const char* key) {
    return mode.shift_jis ? testing::sjis(key) : std::string(key);
  };
  for (const Wait& wait : waits()) {
    SCOPED_TRACE(wait.name);
    if (!mode.typed) {
      const std::string plain = run(wait.before + testing::sjis(kPlainWrongKey) + wait.after);
      for (const char* key : kLetterTrails) {
        SCOPED_TRACE(key);
        EXPECT_EQ(run(wait.before + testing::sjis(key) + wait.after), plain);
      }
      continue;
    }
    if (!wait.typed_too) continue;
    std::string keys;
    std::string plain_keys;
    std::vector<std::string> echoes;
    for (const char* key : kTypedLetterTrails) {
      keys += testing::sjis(key);
      plain_keys += testing::sjis(kPlainWrongKey);
      echoes.push_back(glyph(key));
    }
    const std::string plain = run(wait.before + plain_keys + wait.after);
    ASSERT_NE(plain.find(glyph(kPlainWrongKey)), std::string::npos) << "no echo of the key";
    EXPECT_EQ(run(wait.before + keys + wait.after),
              replace_in_turn(plain, glyph(kPlainWrongKey), echoes));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SingleKeyWait,
    ::testing::Values(Mode{"RedirectedUtf8", false, false}, Mode{"RedirectedShiftJis", false, true},
                      Mode{"TypedUtf8", true, false}, Mode{"TypedShiftJis", true, true}),
    [](const ::testing::TestParamInfo<Mode>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace bpconsult
