// SPDX-License-Identifier: MIT
// The program as a user starts it in a terminal: on a pseudo-terminal of its own, 80x25, in
// the locale the test gives it.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "console/reader/char_class.h"
#include "console/screen/target_console.h"
#include "console/terminal/program_streams.h"
#include "console/terminal/stream_converter.h"
#include "support/console_model.h"
#include "support/echo_readback.h"
#include "support/process.h"
#include "support/pseudo_terminal.h"
#include "support/shift_jis_locale.h"
#include "support/sjis.h"

namespace bpconsult {
namespace {

using testing::PseudoTerminal;
using namespace std::chrono_literals;

// The program on the pty's slave as its controlling terminal and standard streams, without
// core files; with SIGHUP ignored as nohup starts it, when asked.
pid_t start_program(const PseudoTerminal& pty, const char* locale, const std::string& locpath,
                    bool hangup_ignored = false) {
  winsize size{25, 80, 0, 0};
  ::ioctl(pty.slave(), TIOCSWINSZ, &size);
  const pid_t child = ::fork();
  if (child != 0) return child;
  rlimit no_core{0, 0};  // some of the signals the tests send dump a core by default
  ::setrlimit(RLIMIT_CORE, &no_core);
  if (hangup_ignored) ::signal(SIGHUP, SIG_IGN);
  ::setsid();
  ::ioctl(pty.slave(), TIOCSCTTY, 0);
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(pty.slave(), fd);
  ::close(pty.master());
  ::close(pty.slave());
  ::setenv("LC_ALL", locale, 1);
  if (!locpath.empty()) ::setenv("LOCPATH", locpath.c_str(), 1);
  ::execl(testing::program_path().c_str(), "bpconsult", static_cast<char*>(nullptr));
  ::_exit(127);
}

// What the program writes for the keys when its input and output are redirected.
std::string redirected_output(const std::string& keys) {
  testing::ProcessOptions options;
  options.input = keys;
  return testing::run_process({testing::program_path()}, options).out;
}

// In a Shift-JIS locale the terminal gets the program's own stream as it is (but for the
// pieces that terminals read otherwise than the target console, which StreamConverter sends
// as the target means them): the bytes of a redirected run for the same keys, with the echo of
// each key where it was read; at the end the cursor goes below the exit screen's frame (row
// 17), and the colours are reset.
TEST(ProgramOnAPty, ShiftJisTerminalGetsTheStreamAsItIs) {
  std::string why;
  const std::string locpath = testing::shift_jis_locale_path(&why);
  if (locpath.empty()) GTEST_SKIP() << why;
  const std::string at_prompt = redirected_output("");
  const std::string at_menu = redirected_output("w");
  const std::string at_end = redirected_output("wz");
  ASSERT_NE(at_menu.find(testing::sjis("血圧")), std::string::npos);
  ASSERT_EQ(at_end.compare(0, at_menu.size(), at_menu), 0);
  ASSERT_EQ(at_menu.compare(0, at_prompt.size(), at_prompt), 0);

  PseudoTerminal pty;
  ASSERT_TRUE(pty.open(&why)) << why;
  const pid_t child = start_program(pty, testing::kShiftJisLocale, locpath);
  ASSERT_GT(child, 0);
  // What the terminal gets up to the title's prompt, then up to the menu's, then to the end.
  StreamConverter converter(TerminalCharset::kShiftJis);
  std::string title, menu, end;
  converter.convert(at_prompt, title);
  converter.convert("w" + at_menu.substr(at_prompt.size()), menu);
  converter.convert("z" + at_end.substr(at_menu.size()), end);
  std::string shown = pty.read_until(title);
  ASSERT_NO_FATAL_FAILURE(pty.type("w"));
  shown += pty.read_until(menu);
  ASSERT_NO_FATAL_FAILURE(pty.type("z"));
  const std::optional<int> status = testing::wait_for_end(child);
  shown += pty.read_output();
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status;
  const std::string expected = title + menu + end + "\x1b[17;1H\r\n\x1b[0m";
  EXPECT_EQ(shown, expected);
}

// Ended by a signal while the menu is typed in colour (SIGTERM, and each signal that ends a
// process by default), the program dies by that signal and hands the terminal back in plain
// colours, the last bytes it wrote being the reset, and with the modes it found.
TEST(ProgramOnAPty, EndingSignalsLeavePlainColoursAndTheModes) {
  for (int signal_number : {SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF,
                            SIGTRAP, SIGSYS, SIGPWR, SIGSTKFLT}) {
    SCOPED_TRACE(strsignal(signal_number));
    PseudoTerminal pty;
    std::string why;
    ASSERT_TRUE(pty.open(&why)) << why;
    termios before{};
    ASSERT_EQ(::tcgetattr(pty.slave(), &before), 0);
    const pid_t child = start_program(pty, "C.UTF-8", "");
    ASSERT_GT(child, 0);
    std::string shown = pty.read_until("MENU");
    ASSERT_NO_FATAL_FAILURE(pty.type("w"));
    shown += pty.read_until("\x1b[0;37m");  // the labels are being typed in white
    ASSERT_NE(shown.find("\x1b[0;37m"), std::string::npos) << "no menu";
    ::kill(child, signal_number);
    const std::optional<int> status = testing::wait_for_end(child);
    shown += pty.read_output();
    ASSERT_TRUE(status.has_value()) << "the program did not end";
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == signal_number) << "status " << *status;
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown.substr(shown.size() - 4), "\x1b[0m") << ::testing::PrintToString(
        shown.substr(shown.size() - std::min<std::size_t>(shown.size(), 40)));
    termios after{};
    ASSERT_EQ(::tcgetattr(pty.slave(), &after), 0);
    testing::expect_same_modes(before, after);
  }
}

// Started as nohup starts it, the program keeps SIGHUP ignored: a SIGHUP sent does nothing,
// and a hangup of its terminal ends it as the end of its input does, not by the signal.
TEST(ProgramOnAPty, HangupUnderNohupEndsWithoutTheSignal) {
  PseudoTerminal pty;
  std::string why;
  ASSERT_TRUE(pty.open(&why)) << why;
  const pid_t child = start_program(pty, "C.UTF-8", "", true);
  ASSERT_GT(child, 0);
  ASSERT_NE(pty.read_until("MENU").find("MENU"), std::string::npos);
  ::kill(child, SIGHUP);
  ASSERT_NO_FATAL_FAILURE(pty.type("w"));
  ASSERT_NE(pty.read_until("\x1b[0;37m").find("\x1b[0;37m"), std::string::npos)
      << "no menu after SIGHUP";
  pty.close_master();
  const std::optional<int> status = testing::wait_for_end(child);
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  EXPECT_TRUE(WIFEXITED(*status)) << "status " << *status;
}

// The syntax-error echo of answers that put a lead byte before each byte that may not follow
// one (the C0 controls, "!" to "?", DEL, 80 and A0 as trail bytes, FD-FF), in every form the
// echo writes, typed raw and, in quoted forms, as backquote escapes.
class EchoOfLeadBytes {
 public:
  struct Case {
    std::string line;       // as typed or redirected, without its line end
    std::string delivered;  // what the reader gets of it
  };

  // Where standard input is a terminal of this locale (or redirected when none is given).
  static std::vector<Case> cases(const char* terminal_locale) {
    struct Form {
      const char* text;  // % stands for the lead byte and the byte after it
      char quote;        // the quote the % stands inside, or 0
    };
    const Form forms[] = {
        {"a%c", 0},      {"A%7", 0},   {"'%P'", '\''}, {"f%(a)", 0}, {"'f%'(a)", '\''},
        {"b c a% G", 0}, {"$%$", '$'}, {"\"%\"", '"'}, {"#%", 0},
    };
    std::vector<int> after;
    for (int b = 0x00; b < 0x40; ++b) after.push_back(b);
    for (int b : {0x7F, 0x80, 0xA0, 0xFD, 0xFE, 0xFF}) after.push_back(b);
    std::vector<Case> all;
    for (const Form& form : forms) {
      for (int lead : {0x81, 0x9F, 0xE0, 0xFC}) {
        for (int b : after) {
          const std::string raw{static_cast<char>(lead), static_cast<char>(b)};
          if (types_raw(b, form.quote, terminal_locale != nullptr)) {
            all.push_back(make(all.size(), form.text, raw, delivered_of(raw, terminal_locale)));
          }
          if (form.quote != 0 && form.quote != '"') {
            // The lead byte as an escape, the byte after it as an escape and raw.
            const std::string lead_escape = "`" + std::to_string(lead) + " ";
            const std::string escaped = lead_escape + "`" + std::to_string(b) + " ";
            all.push_back(make(all.size(), form.text, escaped, escaped));
            if (types_raw(b, form.quote, terminal_locale != nullptr)) {
              all.push_back(make(all.size(), form.text, lead_escape + raw.substr(1),
                                 lead_escape + delivered_alone_of(b, terminal_locale)));
            }
          }
        }
      }
    }
    return all;
  }

  // Checks the echo line of the case in the output: no byte of it a control byte or a byte
  // that is no character (a lead byte only with its trail byte), and its tokens those of the
  // delivered answer. A UTF-8 terminal's output is taken back to Shift-JIS first; there the
  // tokens are compared where the line is written as it is, without the cursor placements
  // the conversion adds around a character that the terminal may draw narrower (its cells are
  // the tours' concern), and where each character of the answer has a UTF-8 form.
  static void check(const Case& c, std::size_t index, const std::string& output, bool utf8) {
    SCOPED_TRACE(::testing::PrintToString(c.line));
    const std::string start = "\r\n " + marker(index) + " ";
    const std::size_t begin = output.find(start);
    ASSERT_NE(begin, std::string::npos) << "no echo line";
    const std::size_t end = output.find(" \r\n", begin + 2);
    ASSERT_NE(end, std::string::npos);
    std::string echo = output.substr(begin + 2, end - begin - 2);
    bool as_written = true;
    if (utf8) {
      const std::string plain = without_placements(echo);
      as_written = plain == echo && characters_have_utf8_forms(c.delivered);
      echo = plain;
      ASSERT_NO_THROW(echo = testing::sjis(echo)) << ::testing::PrintToString(echo);
    }
    EXPECT_EQ(testing::first_stray_byte(echo), std::nullopt) << ::testing::PrintToString(echo);
    echo = testing::without_marks(echo);
    if (as_written) {
      EXPECT_EQ(testing::echoed_tokens(echo), testing::echoed_tokens(c.delivered))
          << ::testing::PrintToString(echo);
    }
  }

  // Whether each double-byte character of the answer's tokens has a UTF-8 form (a pair of a
  // lead and a trail byte may have none: the conversion writes another character for it).
  static bool characters_have_utf8_forms(const std::string& answer) {
    for (const testing::EchoedToken& token : testing::echoed_tokens(answer)) {
      const std::string& text = token.text;
      for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (!is_lead_byte(static_cast<unsigned char>(text[i])) ||
            !is_trail_byte(static_cast<unsigned char>(text[i + 1]))) {
          continue;
        }
        const std::string pair = text.substr(i++, 2);
        if (testing::sjis(testing::utf8(pair)) != pair) return false;
      }
    }
    return true;
  }

  // The output of a UTF-8 terminal without the cursor placements (ESC [ row ; column H)
  // that the conversion writes itself around characters the terminal may draw narrower.
  static std::string without_placements(const std::string& output) {
    std::string plain;
    for (std::size_t i = 0; i < output.size(); ++i) {
      if (output.compare(i, 2, "\x1b[") == 0) {
        std::size_t j = i + 2;
        while (j < output.size() &&
               (is_digit(static_cast<std::uint8_t>(output[j])) || output[j] == ';'))
          ++j;
        if (j < output.size() && output[j] == 'H') {
          i = j;
          continue;
        }
      }
      plain += output[i];
    }
    return plain;
  }

  static std::string input_of(const std::vector<Case>& cases) {
    std::string input = "wa";
    for (const Case& c : cases) input += c.line + "\n";
    return input;
  }

 private:
  static std::string marker(std::size_t index) { return "q" + std::to_string(index); }

  // Each answer begins with a word of its own and ends with ")" so that it is a syntax error
  // however the bytes between read, also when a period among them ends it early.
  static Case make(std::size_t index, const std::string& form, const std::string& typed,
                   const std::string& delivered) {
    auto with = [&](const std::string& bytes) {
      std::string text = form;
      text.replace(text.find('%'), 1, bytes);
      return marker(index) + " " + text + " ).";
    };
    return {with(typed), with(delivered)};
  }

  // Whether the byte can be typed raw after the lead byte: an LF would end the line, and on a
  // terminal Return, Ctrl+C and the erasing keys act; the quote would end the quoted text,
  // and outside quotes a quote or "%" would run past the line.
  static bool types_raw(int b, char quote, bool terminal) {
    if (b == '\n') return false;
    if (terminal && (b == '\r' || b == 0x03 || b == 0x08 || b == 0x7F)) return false;
    if (quote != 0) return b != quote;
    return b != '\'' && b != '"' && b != '$' && b != '%';
  }

  // What the line editor of the terminal takes of a byte typed alone, and of a lead byte
  // and the byte after it: the pair when it is one character of the code page, else neither
  // a lead byte (refused), nor a control key (dropped; Ctrl+Z is kept), nor a byte that is
  // no character (refused). A UTF-8 terminal refuses every byte from 80 up that does not
  // begin a UTF-8 character.
  static std::string delivered_alone_of(int b, const char* terminal_locale) {
    const std::string byte(1, static_cast<char>(b));
    if (terminal_locale == nullptr || b == 0x1A) return byte;
    return b < 0x20 || b >= 0x80 ? "" : byte;
  }

  static std::string delivered_of(const std::string& raw, const char* terminal_locale) {
    if (terminal_locale == nullptr) return raw;
    const auto b = static_cast<unsigned char>(raw[1]);
    const bool shift_jis = std::string_view(terminal_locale) != "C.UTF-8";
    if (shift_jis && is_trail_byte(b)) return raw;
    if (b == 0x1A) return raw.substr(1);
    if (b < 0x20 || b >= 0x80) return "";
    return raw.substr(1);
  }
};

// Redirected, in a UTF-8 and in a Shift-JIS locale: the echo of each answer reads back as the
// answer and holds no control byte of it.
TEST(ProgramEcho, LeadBytesRedirected) {
  std::string why;
  const std::string locpath = testing::shift_jis_locale_path(&why);
  if (locpath.empty()) GTEST_SKIP() << why;
  const std::vector<EchoOfLeadBytes::Case> cases = EchoOfLeadBytes::cases(nullptr);
  for (const char* locale : {"C.UTF-8", testing::kShiftJisLocale}) {
    SCOPED_TRACE(locale);
    testing::ProcessOptions options;
    options.input = EchoOfLeadBytes::input_of(cases);
    const testing::ProcessResult result =
        testing::run_process({"/usr/bin/env", std::string("LC_ALL=") + locale, "LOCPATH=" + locpath,
                              testing::program_path()},
                             options);
    ASSERT_TRUE(result.exited);
    for (std::size_t i = 0; i < cases.size(); ++i) {
      ASSERT_NO_FATAL_FAILURE(EchoOfLeadBytes::check(cases[i], i, result.out, false));
    }
  }
}

// Typed at a terminal in each locale: what the line editor takes is echoed so that it reads
// back as it, and nothing the keys carry reaches the terminal but characters, bells and line
// ends.
TEST(ProgramEcho, LeadBytesTyped) {
  std::string why;
  const std::string locpath = testing::shift_jis_locale_path(&why);
  if (locpath.empty()) GTEST_SKIP() << why;
  for (const char* locale : {"C.UTF-8", testing::kShiftJisLocale}) {
    SCOPED_TRACE(locale);
    const bool utf8 = std::string_view(locale) == "C.UTF-8";
    const std::vector<EchoOfLeadBytes::Case> cases = EchoOfLeadBytes::cases(locale);
    PseudoTerminal pty;
    ASSERT_TRUE(pty.open(&why)) << why;
    const pid_t child = start_program(pty, locale, locpath);
    ASSERT_GT(child, 0);
    ASSERT_NO_FATAL_FAILURE(pty.type("wa"));
    // The answers are typed a few at a time, each batch once the echo of the one before it
    // has come.
    constexpr std::size_t kBatch = 8;
    std::string output;
    for (std::size_t first = 0; first < cases.size(); first += kBatch) {
      const std::size_t last = std::min(cases.size(), first + kBatch) - 1;
      const std::size_t from = output.size();
      std::string typed;
      for (std::size_t i = first; i <= last; ++i) typed += cases[i].line + "\r";
      ASSERT_NO_FATAL_FAILURE(pty.type(typed));
      const std::string start = "\r\n q" + std::to_string(last) + " ";
      for (;;) {
        const std::size_t begin = output.find(start, from);
        if (begin != std::string::npos && output.find(" \r\n", begin + 2) != std::string::npos)
          break;
        const std::string more = pty.read_until("\n");
        ASSERT_FALSE(more.empty()) << "no echo for " << ::testing::PrintToString(cases[last].line);
        output += more;
      }
      const std::string segment = output.substr(from);
      for (std::size_t i = first; i <= last; ++i) {
        ASSERT_NO_FATAL_FAILURE(EchoOfLeadBytes::check(cases[i], i, segment, utf8));
      }
      if (first == 0) continue;  // the screens before it have their own escape sequences
      std::string shown = utf8 ? EchoOfLeadBytes::without_placements(segment) : segment;
      if (utf8) {
        ASSERT_NO_THROW(shown = testing::sjis(shown)) << ::testing::PrintToString(segment);
      }
      for (char c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        EXPECT_TRUE(byte >= 0x20 || byte == '\a' || byte == '\r' || byte == '\n')
            << static_cast<int>(byte) << " in " << ::testing::PrintToString(segment);
      }
    }
    ::kill(child, SIGTERM);
    ASSERT_TRUE(testing::wait_for_end(child).has_value());
  }
}

// At the end of a run on a terminal, after the exit screen and after Ctrl+C at the menu, in
// both locales, the line the shell writes next starts at column 1 below the last screen, and
// the last screen stands above it as the target console shows it (with the break mark after
// Ctrl+C).
TEST(ProgramOnAPty, ShellsNextLineStartsBelowTheLastScreen) {
  std::string why;
  const std::string locpath = testing::shift_jis_locale_path(&why);
  const std::string at_prompt = redirected_output("");
  const std::string at_menu = redirected_output("w");
  const std::string at_end = redirected_output("wz");
  ASSERT_EQ(at_menu.compare(0, at_prompt.size(), at_prompt), 0);
  ASSERT_EQ(at_end.compare(0, at_menu.size(), at_menu), 0);
  // The program's stream for the keys, with the echo of each key where it was read.
  const std::string menu = at_prompt + "w" + at_menu.substr(at_prompt.size());
  const struct {
    const char* name;
    bool shift_jis;
    std::string key;
    std::string last_screen;  // the stream that draws it
  } cases[] = {
      {"z, UTF-8", false, "z", menu + "z" + at_end.substr(at_menu.size())},
      {"Ctrl+C at the menu, UTF-8", false, "\x03", menu + "^C"},
      {"z, Shift-JIS", true, "z", menu + "z" + at_end.substr(at_menu.size())},
      {"Ctrl+C at the menu, Shift-JIS", true, "\x03", menu + "^C"},
  };
  const std::string shell_line = "EXIT=0$ ";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.shift_jis && locpath.empty()) GTEST_SKIP() << why;
    const TerminalCharset charset =
        c.shift_jis ? TerminalCharset::kShiftJis : TerminalCharset::kUtf8;
    // What the terminal gets for a stream, and what it shows for what it got.
    const auto terminal_bytes = [charset](const std::string& stream) {
      StreamConverter converter(charset);
      std::string bytes;
      converter.convert(stream, bytes);
      return bytes;
    };
    const auto screen_of = [&c](const std::string& bytes) {
      testing::ConsoleModel model;
      model.feed(c.shift_jis ? bytes : testing::sjis(bytes));
      return model;
    };
    PseudoTerminal pty;
    ASSERT_TRUE(pty.open(&why)) << why;
    const pid_t child = start_program(pty, c.shift_jis ? testing::kShiftJisLocale : "C.UTF-8",
                                      c.shift_jis ? locpath : std::string());
    ASSERT_GT(child, 0);
    std::string shown = pty.read_until(terminal_bytes(at_prompt));
    ASSERT_NO_FATAL_FAILURE(pty.type("w"));
    shown += pty.read_until(terminal_bytes(at_menu).substr(terminal_bytes(at_prompt).size()));
    ASSERT_NO_FATAL_FAILURE(pty.type(c.key));
    const std::optional<int> status = testing::wait_for_end(child);
    shown += pty.read_output();
    ASSERT_TRUE(status.has_value()) << "the program did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status;

    const testing::ConsoleModel last = screen_of(terminal_bytes(c.last_screen));
    const testing::ConsoleModel after = screen_of(shown + shell_line);
    int lowest = last.row();
    for (int row = lowest + 1; row <= testing::ConsoleModel::kRows; ++row) {
      for (int column = 1; column <= testing::ConsoleModel::kColumns; ++column) {
        if (last.cell(row, column) != testing::ConsoleModel::Cell{}) lowest = row;
      }
    }
    // Below the last row the screen scrolls up by one.
    const int scrolled = lowest == testing::ConsoleModel::kRows ? 1 : 0;
    for (int row = 1 + scrolled; row <= lowest; ++row) {
      for (int column = 1; column <= testing::ConsoleModel::kColumns; ++column) {
        ASSERT_TRUE(last.cell(row, column) == after.cell(row - scrolled, column))
            << "row " << row << " column " << column << " of the last screen; it was\n"
            << last.render_utf8() << "and is\n"
            << after.render_utf8();
      }
    }
    const int below = lowest + 1 - scrolled;
    EXPECT_EQ(after.text_at(below, 1, testing::ConsoleModel::kColumns),
              shell_line + std::string(testing::ConsoleModel::kColumns - shell_line.size(), ' '))
        << after.render_utf8();
    EXPECT_EQ(after.row(), below);
    EXPECT_EQ(after.column(), 1 + static_cast<int>(shell_line.size()));
  }
}

}  // namespace
}  // namespace bpconsult
