// SPDX-License-Identifier: MIT
#include "console/reader/syntax_error.h"

#include <gtest/gtest.h>

#include <string>

#include "console/reader/answer_reader.h"
#include "console/screen/screen.h"
#include "support/process.h"
#include "support/recording_output.h"
#include "support/scripted_input.h"

namespace bpconsult {
namespace {

using testing::RecordingOutput;
using testing::ScriptedInput;

// What the reader writes for one faulty answer followed by a good one.
std::string report_of(const std::string& lines) {
  ScriptedInput input(lines + "ok.\n");
  RecordingOutput output;
  Screen screen{output};
  AnswerReader reader{input, screen};
  EXPECT_EQ(reader.read_answer(), Term::word("ok"));
  return output.bytes();
}

// The control bytes of a report other than its line ends (CR LF, or the LF after a fetched
// line), as a readable list; empty when there are none.
std::string stray_controls(const std::string& bytes) {
  std::string stray;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    auto byte = static_cast<unsigned char>(bytes[i]);
    bool line_end = byte == '\n' || (byte == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n');
    if ((byte < 0x20 || byte == 0x7F) && !line_end) stray += std::to_string(byte) + " ";
  }
  return stray;
}

// Every C0 control and DEL that an answer carries inside a quoted word, a quoted functor or a
// string, by a backquote escape or typed raw, is echoed in its escape form, never raw.
TEST(SyntaxErrorEcho, ControlBytesFromTheInputAreWrittenEscaped) {
  const std::string templates[] = {"'a%b' x.", "'f%b'(a) x.", "$s%b$ x."};
  for (int byte = 0; byte <= 0x7F; ++byte) {
    if (byte == 0x20) byte = 0x7F;
    const std::string escaped = "`" + std::to_string(byte) + " ";
    // A raw LF or CR would end the typed line, and Ctrl+Z ends the input.
    const bool can_be_raw = byte != '\n' && byte != '\r' && byte != 0x1A;
    for (const std::string& form : templates) {
      for (bool raw : {false, true}) {
        if (raw && !can_be_raw) continue;
        std::string line = form;
        line.replace(line.find('%'), 2, raw ? std::string(1, static_cast<char>(byte)) : escaped);
        SCOPED_TRACE(::testing::PrintToString(line));
        std::string report = report_of(line + "\n");
        EXPECT_EQ(stray_controls(report), "");
        EXPECT_NE(report.find(escaped), std::string::npos) << ::testing::PrintToString(report);
      }
    }
  }
}

// Text without control bytes is echoed as it was typed: a quoted functor keeps its quotes.
TEST(SyntaxErrorEcho, OrdinaryTextIsUnchanged) {
  EXPECT_EQ(report_of("'a b' $s t$ 'f g'(a) x.\n").substr(1),
            syntax_error_message(SyntaxErrorNumber::kOperatorUse) +
                " 'a b' <<$s t$>> 'f g'( a ) x .  \r\n\n");
}

// The reported injection, through the program: an escape hidden in a quoted answer never
// reaches standard output as a live sequence (here: hide the cursor, set the window title).
TEST(SyntaxErrorEcho, NoSequenceFromTheAnswerReachesTheProgramOutput) {
  const std::string answers[] = {"'`27 [?25l' x.", "$`27 ]0;title`7 $ x.", "'\x1B[?1049h' x."};
  for (const std::string& answer : answers) {
    SCOPED_TRACE(answer);
    testing::ProcessOptions options;
    options.input = "wa" + answer + "\n";
    testing::ProcessResult result = testing::run_process({testing::program_path()}, options);
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.out.find("\x1B[?25l"), std::string::npos);
    EXPECT_EQ(result.out.find("\x1B]0;"), std::string::npos);
    EXPECT_EQ(result.out.find("\x1B[?1049h"), std::string::npos);
    EXPECT_NE(result.out.find("`27 "), std::string::npos);
  }
}

}  // namespace
}  // namespace bpconsult
