// SPDX-License-Identifier: MIT
// All keyboard input of the program: single keys, and answers typed in the answer syntax
// and ended by a period. Syntax errors are reported here and the answer is read again, so
// callers never see them.
#pragma once

#include <cstdint>
#include <optional>

#include "console/reader/input_device.h"
#include "console/reader/line_buffer.h"
#include "console/screen/screen.h"
#include "console/term/operators.h"
#include "console/term/term.h"

namespace bpconsult {

class AnswerReader {
 public:
  // One reader serves the whole run: its line buffer carries characters left over by one
  // read to the next.
  AnswerReader(InputDevice& device, Screen& screen,
               const OperatorTable& operators = OperatorTable::standard());

  // The next character code, 0 to 255: the next buffered character if there is one (the CR
  // 13 and LF 10 of a buffered line included), else one key from the device. At the real end
  // of input the run ends with exit code 0 (end_of_input throws ProgramEnd for the top).
  int read_key();

  // One key of a wait for a single key (a menu, a prompt): as read_key, but a double-byte
  // character is read whole and given as its lead byte, which is no key that a wait takes,
  // so that it is refused as a wrong key is. A lead byte that is followed by a byte that
  // cannot end a character is given alone, and that byte is the next key.
  int read_single_key();

  // One value ended by the end token. end_of_file when Ctrl+Z is the first input of the
  // answer (the layout after it goes with it, as after an end token); a Ctrl+Z after some
  // tokens ends the answer. At the real end of input the run ends with exit code 0, even in
  // the middle of an answer.
  Term read_answer();

  // The same two, with the real end of input reported as nothing.
  [[nodiscard]] std::optional<int> try_read_key();
  [[nodiscard]] std::optional<Term> try_read_answer();

 private:
  // The input has ended: the last screen is handed on (OutputDevice::finish), then the run
  // ends.
  [[noreturn]] void end_run();

  LineBuffer buffer_;
  Screen& screen_;
  const OperatorTable& operators_;
  InputDevice& device_;
  std::uint32_t next_variable_ = 0;
  // The byte after a lone lead byte, read by read_single_key: the next key.
  std::optional<int> held_key_;
};

}  // namespace bpconsult
