// SPDX-License-Identifier: MIT
// The small line editor of a terminal's keyboard, as pure state: each key read goes in, and
// out come the bytes to echo and whether the line is done. Reading the keys and writing the
// echo are the keyboard's (terminal_input.h); this only decides.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal/key_grammar.h"

namespace bpconsult {

// One key as the keyboard read it: a character in Shift-JIS bytes, or the raw bytes of a
// control key or an escape sequence (nothing for a refused one).
struct Key {
  KeyKind kind;
  std::string bytes;
};

// What the line is after a key: still being edited, ended by Return, or given up by Ctrl+D
// on an empty line (the end of the input).
enum class LineOutcome { kEditing, kLine, kEnd };

struct LineStep {
  std::string echo;  // written at the cursor, in this order
  LineOutcome outcome = LineOutcome::kEditing;
};

class LineEditor {
 public:
  // A line that starts with the given bytes, already echoed (the rest of a character whose
  // first byte was read as a single key), each one column wide.
  explicit LineEditor(std::string_view start = {});

  // The key's effect: a character is echoed and added (at most kMaxLineBytes bytes in all; one
  // more is refused with a bell), and a refused key rings the bell; Backspace (08) or DEL
  // erases the last character with all its columns; Return (CR or LF) ends the line and
  // echoes CR; Ctrl+Z is added without echo (it takes no column); Ctrl+D ends the input on
  // an empty line and does nothing elsewhere; escape sequences and other control keys do
  // nothing.
  LineStep feed(const Key& key);

  // The line's bytes so far, without its line end.
  const std::string& line() const { return line_; }

 private:
  struct LineChar {
    std::uint8_t bytes;
    std::uint8_t columns;
  };

  LineStep add(std::string_view bytes, std::uint8_t columns);
  LineStep erase_last();

  std::string line_;
  std::vector<LineChar> chars_;
};

}  // namespace bpconsult
