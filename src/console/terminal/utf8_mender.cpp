// SPDX-License-Identifier: MIT
#include "console/terminal/utf8_mender.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "console/control_codes.h"
#include "console/screen/target_console.h"
#include "console/terminal/encoding.h"

namespace bpconsult {
namespace {

// A number's digits, formatted without allocating.
void put_number(ByteSink& sink, int value) {
  std::array<char, 12> digits{};
  const std::to_chars_result result =
      std::to_chars(digits.data(), digits.data() + digits.size(), value);
  sink.put(std::string_view(digits.data(), static_cast<std::size_t>(result.ptr - digits.data())));
}

}  // namespace

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): row, column as everywhere here
void put_position(ByteSink& sink, int row, int column) {
  sink.put(kCsiStart);
  put_number(sink, row);
  sink.put(std::string_view(&kParameterSeparator, 1));
  put_number(sink, column);
  sink.put(std::string_view(&kCursorPosition, 1));
}

void Utf8Mender::print(std::string_view sjis) {
  const int width = static_cast<int>(sjis.size());
  if (state_.wraps_before(width)) {
    // The target wraps before the character; CR first ends a terminal's pending wrap.
    *out_ += kCrLf;
    state_.wrap();
  }
  mend(state_.cut_by({state_.column(), state_.column() + width - 1}));
  if (width == 1 && is_lead_byte(static_cast<unsigned char>(sjis[0]))) {
    // A lone lead byte; drawn again as it is, it would pair with what follows it.
    *out_ += kSingleByteReplacement;
    state_.put(width, kSingleByteReplacement);
  } else if (width == 2 && is_ambiguous_width(sjis)) {
    // Blanks on both cells, then the character on the first: whether the terminal draws it
    // in one column or two, both cells are right and the cursor goes after them.
    *out_ += "  ";
    place_cursor();
    state_.put(width, append_utf8(sjis), true);
    place_cursor();
  } else {
    state_.put(width, append_utf8(sjis));
  }
}

std::string_view Utf8Mender::append_utf8(std::string_view sjis) {
  const std::size_t start = out_->size();
  utf8_.convert(sjis, *out_);
  return std::string_view(*out_).substr(start);
}

void Utf8Mender::execute(unsigned char control) {
  switch (control) {
    case '\r':
      *out_ += '\r';
      break;
    case '\n':
      *out_ += '\n';
      break;
    case '\a':
      *out_ += '\a';
      break;
    case '\b':
      if (state_.column() > kConsoleColumns) {
        state_.execute(control);
        place_cursor();
        return;
      }
      if (state_.column() > 1) *out_ += '\b';
      break;
    default:
      break;  // other controls show nothing on the target
  }
  state_.execute(control);
  // The column stays on the target; a terminal whose driver adds a CR would lose it.
  if (control == '\n' && state_.column() != 1) place_cursor();
}

void Utf8Mender::csi_dispatch(std::string_view text) {
  const ControlSequence sequence = read_control_sequence(text);
  if (!ConsoleState::acts_on(sequence)) {
    *out_ += text;  // not one the target acts on: sent unchanged
    return;
  }
  const int n = std::max(sequence.number(0), 1);
  switch (sequence.final_byte) {
    case kCursorPosition: {
      state_.apply(sequence);
      const bool within = std::max(sequence.number(0), 1) == state_.row() &&
                          std::max(sequence.number(1), 1) == state_.column();
      send_or_place(within, text);
      return;
    }
    case kCursorDown: {
      const bool within = state_.row() + n <= kConsoleRows;
      state_.apply(sequence);
      send_or_place(within, text);
      return;
    }
    case kCursorBack: {
      const bool within = state_.column() <= kConsoleColumns && state_.column() - n >= 1;
      state_.apply(sequence);
      send_or_place(within, text);
      return;
    }
    case kSelectRendition:
      state_.apply(sequence);
      *out_ += state_.attribute_in_force() == 0 ? kPlainAttributes : state_.attributes();
      return;
    default:
      break;
  }
  // ESC [nJ, ESC [nK.
  if (sequence.final_byte == kEraseInLine && sequence.number(0) == 0 &&
      state_.column() > kConsoleColumns) {
    // Past the end of the row there is nothing left to erase; the terminal's cursor is
    // still on column 80, which it would erase.
    return;
  }
  if (const auto columns = state_.erased_in_cursor_row(sequence)) mend(state_.cut_by(*columns));
  if (sequence.final_byte == kEraseInDisplay && sequence.number(0) == 2) {
    // Home first: a terminal may leave the part of the cursor's row after wide characters
    // standing otherwise.
    *out_ += kCursorHome;
  }
  state_.apply(sequence);
  *out_ += text;
}

void Utf8Mender::send_or_place(bool within, std::string_view text) {
  if (within) {
    *out_ += text;
  } else {
    place_cursor();  // a terminal larger than the target would not stop at its edge
  }
}

void Utf8Mender::mend(const CutRuns& cut) {
  if (cut.empty()) return;
  const int row = state_.row();
  int column = state_.column();
  *out_ += kPlainAttributes;
  for (std::size_t i = 0; i < cut.count; ++i) {
    const CellGrid::Span& run = cut.runs[i];
    if (run.first != column) place(row, run.first);
    out_->append(static_cast<std::size_t>(run.last) - static_cast<std::size_t>(run.first) + 1, ' ');
    column = run.last + 1;
  }
  place_cursor();
  *out_ += state_.attributes();
}

void Utf8Mender::place(int row, int column) {
  StringSink sink(*out_);
  put_position(sink, row, std::min(column, kConsoleColumns));
}

}  // namespace bpconsult
