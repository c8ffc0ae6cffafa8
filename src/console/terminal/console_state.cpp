// SPDX-License-Identifier: MIT
#include "console/terminal/console_state.h"

#include <algorithm>
#include <iterator>

#include "console/control_codes.h"
#include "console/locale/cp932_conversion.h"
#include "console/screen/target_console.h"

namespace bpconsult {

// Walks the parameters once, counting n down at each separator and restarting value. For "5;10"
// and n = 1, the separator makes n 0 and value 0, then the digits build 10. The cap at 9999 keeps
// a long run of digits from overflowing int. The arithmetic assumes digits, so callers check plain
// first, through acts_on.
int ControlSequence::number(std::size_t n) const {
  int value = 0;
  for (char ch : parameters) {
    if (ch == kParameterSeparator) {
      if (n == 0) return value;
      --n;
      value = 0;
    } else {
      value = std::min(value * 10 + (ch - '0'), 9999);
    }
  }
  return n == 0 ? value : 0;
}

// The result holds views into sequence, so it must not outlive those bytes; the parser clears its
// buffer once csi_dispatch returns.
ControlSequence read_control_sequence(std::string_view sequence) {
  ControlSequence read;
  read.text = sequence;
  // ESC, [ and a final byte make three. Anything shorter would underflow the length below; it
  // keeps plain false, so acts_on refuses it.
  if (sequence.size() < 3) return read;
  read.parameters = sequence.substr(2, sequence.size() - 3);
  read.final_byte = sequence.back();
  read.plain = std::all_of(read.parameters.begin(), read.parameters.end(), [](char ch) {
    return (ch >= '0' && ch <= '9') || ch == kParameterSeparator;
  });
  return read;
}

// The byte count serves as the width: one byte fills one cell, a double-byte pair two. Wrapping
// comes first because put needs its columns to be on the row.
void ConsoleState::print(std::string_view sjis) {
  const int width = static_cast<int>(sjis.size());
  if (wraps_before(width)) wrap();
  if (width == 1 && is_lead_byte(static_cast<unsigned char>(sjis[0]))) {
    put(width, kSingleByteReplacement);
  } else {
    put(width, sjis);
  }
}

void ConsoleState::execute(unsigned char control) {
  switch (control) {
    case '\r':
      column_ = 1;
      break;
    case '\n':
      line_feed();
      break;
    case '\b':
      if (column_ > kConsoleColumns) {
        column_ = kConsoleColumns;
      } else if (column_ > 1) {
        --column_;
      }
      break;
    default:
      break;
  }
}

bool ConsoleState::wraps_before(int width) const {
  return column_ > kConsoleColumns || (width == 2 && column_ == kConsoleColumns);
}

void ConsoleState::wrap() {
  column_ = 1;
  line_feed();
}

// Expects that wraps_before is false for this width. The erase must precede the write, or it would
// blank the new character: a single cell put in column 11, the right half of a pair in 10-11,
// first blanks both, then fills 11 and leaves 10 plain.
void ConsoleState::put(int width, std::string_view text, bool ambiguous) {
  const CellGrid::Span columns{column_, column_ + width - 1};
  grid_.erase(row_, grid_.whole_characters(row_, columns));
  grid_.put(row_, column_, width, text, in_force_, ambiguous);
  column_ += width;
}

CutRuns ConsoleState::cut_by(CellGrid::Span columns) const {
  CutRuns cut;
  const CellGrid::Span whole = grid_.whole_characters(row_, columns);
  if (whole.first < columns.first) cut.runs[cut.count++] = {whole.first, columns.first};
  if (whole.last > columns.last) {
    // The runs touch only when columns is two cells wide. With pairs in 10-11 and 12-13, writing
    // 11-12 gives the run 10-11, which is then stretched to 10-13.
    if (cut.count == 1 && cut.runs[0].last + 1 == columns.last) {
      cut.runs[0].last = whole.last;
    } else {
      cut.runs[cut.count++] = {columns.last, whole.last};
    }
  }
  return cut;
}

bool ConsoleState::acts_on(const ControlSequence& sequence) {
  constexpr char kActedOn[] = {kCursorPosition, kCursorDown,  kCursorBack,
                               kEraseInDisplay, kEraseInLine, kSelectRendition};
  return sequence.plain && std::find(std::begin(kActedOn), std::end(kActedOn),
                                     sequence.final_byte) != std::end(kActedOn);
}

std::optional<CellGrid::Span> ConsoleState::erased_in_cursor_row(
    const ControlSequence& sequence) const {
  if (!acts_on(sequence)) return std::nullopt;
  // Past the end of a row the cursor is at 81, which is no cell, so an erase up to the cursor
  // stops at 80.
  const int end = std::min(column_, kConsoleColumns);
  const int n = sequence.number(0);
  if (sequence.final_byte == kEraseInDisplay) {
    if (n == 0 && column_ <= kConsoleColumns) return CellGrid::Span{column_, kConsoleColumns};
    if (n == 1) return CellGrid::Span{1, end};
  } else if (sequence.final_byte == kEraseInLine) {
    if (n == 0 && column_ <= kConsoleColumns) return CellGrid::Span{column_, kConsoleColumns};
    if (n == 1) return CellGrid::Span{1, end};
    if (n == 2) return CellGrid::Span{1, kConsoleColumns};
  }
  return std::nullopt;
}

void ConsoleState::apply(const ControlSequence& sequence) {
  if (!acts_on(sequence)) return;
  // A missing or zero count moves by one. The erases read number(0) themselves, since 0 and 1 mean
  // different things to them.
  const int n = std::max(sequence.number(0), 1);
  switch (sequence.final_byte) {
    case kCursorPosition:
      row_ = std::min(std::max(sequence.number(0), 1), kConsoleRows);
      column_ = std::min(std::max(sequence.number(1), 1), kConsoleColumns);
      break;
    case kCursorDown:
      row_ = std::min(row_ + n, kConsoleRows);
      break;
    case kCursorBack:
      // From past the end the target counts from column 81.
      column_ = std::max(column_ - n, 1);
      break;
    case kEraseInDisplay:
      // The whole screen goes at once, so this leaves before the row-by-row erases below, which
      // depend on where the cursor stands.
      if (sequence.number(0) == 2) {
        row_ = 1;
        column_ = 1;
        grid_.erase_all();
        break;
      }
      if (const auto columns = erased_in_cursor_row(sequence)) erase_columns(row_, *columns);
      if (sequence.number(0) == 0) {
        for (int row = row_ + 1; row <= kConsoleRows; ++row)
          erase_columns(row, {1, kConsoleColumns});
      } else if (sequence.number(0) == 1) {
        for (int row = 1; row < row_; ++row) erase_columns(row, {1, kConsoleColumns});
      }
      break;
    case kEraseInLine:
      if (const auto columns = erased_in_cursor_row(sequence)) erase_columns(row_, *columns);
      break;
    case kSelectRendition:
      select_rendition(sequence);
      break;
    default:
      break;
  }
}

void ConsoleState::line_feed() {
  if (row_ < kConsoleRows) {
    ++row_;
  } else {
    grid_.scroll_up();
  }
}

void ConsoleState::erase_columns(int row, CellGrid::Span columns) {
  // Only the cursor's row is erased in part; other rows are passed whole, so no character there
  // can be cut.
  grid_.erase(row, row == row_ ? grid_.whole_characters(row, columns) : columns);
}

// Stores each attribute with a leading reset, so that its text gives the same result whatever was
// in force before. Parameters "36" and "0;36" thus share one entry.
void ConsoleState::select_rendition(const ControlSequence& sequence) {
  if (sequence.parameters.empty() || sequence.parameters == "0") {
    in_force_ = 0;
    return;
  }
  std::string sgr;
  if (sequence.parameters.starts_with("0;")) {
    sgr = sequence.text;
  } else {
    sgr = kSgrResetPrefix;
    sgr += sequence.parameters;
    sgr += kSelectRendition;
  }
  in_force_ = attribute_index(sgr);
}

// Entries are not removed or reordered, so indexes already stored in cells keep their place.
CellGrid::Attribute ConsoleState::attribute_index(const std::string& sgr) {
  const auto found = std::find(attribute_table_.begin(), attribute_table_.end(), sgr);
  if (found != attribute_table_.end()) {
    return static_cast<CellGrid::Attribute>(found - attribute_table_.begin());
  }
  // The program uses a handful; should a stream ever use more than an index holds, the last
  // one is reused for the newest.
  constexpr std::size_t kMost = CellGrid::Attribute(~CellGrid::Attribute{0}) + std::size_t{1};
  // The highest index is 65535, so the table is full at 65536 entries; one more would make the
  // cast below wrap to 0, the plain attributes.
  if (attribute_table_.size() == kMost) {
    attribute_table_.back() = sgr;
  } else {
    attribute_table_.push_back(sgr);
  }
  return static_cast<CellGrid::Attribute>(attribute_table_.size() - 1);
}

}  // namespace bpconsult
