// SPDX-License-Identifier: MIT
#include "console/terminal/stream_converter.h"

#include <algorithm>

#include "console/control_codes.h"
#include "console/screen/target_console.h"

namespace bpconsult {

StreamConverter::StreamConverter(TerminalCharset charset) {
  if (charset == TerminalCharset::kUtf8) mender_.emplace(state_);
}

void StreamConverter::convert(std::string_view bytes, std::string& terminal) {
  if (mender_) {
    mender_->send_to(terminal);
    for (char byte : bytes) parser_.take(static_cast<unsigned char>(byte), *mender_);
    return;
  }
  // The stream as it is, each piece (a character, a control, an escape sequence) once it is
  // whole, as on a UTF-8 terminal: the terminal never holds half a piece that the cells do not
  // show, which a redraw could not put back.
  for (char byte : bytes) {
    waiting_ += byte;
    parser_.take(static_cast<unsigned char>(byte), shift_jis_pass_);
    if (parser_.between_pieces()) {
      terminal += waiting_;
      waiting_.clear();
    }
  }
}

void StreamConverter::ShiftJisPass::execute(unsigned char control) {
  const bool past_end = state_.column() > kConsoleColumns;
  state_.execute(control);
  if (past_end && control == '\b') replace_last(1, true);
}

void StreamConverter::ShiftJisPass::csi_dispatch(std::string_view text) {
  const ControlSequence sequence = read_control_sequence(text);
  if (!ConsoleState::acts_on(sequence)) return;
  const bool past_end = state_.column() > kConsoleColumns;
  state_.apply(sequence);
  if (sequence.final_byte == kSelectRendition) {
    // The whole attribute, as the redraw sets it.
    waiting_.resize(waiting_.size() - text.size());
    waiting_ += state_.attribute_in_force() == 0 ? kPlainAttributes : state_.attributes();
    return;
  }
  if (!past_end) return;
  if (sequence.final_byte == kCursorBack) replace_last(text.size(), true);
  if (sequence.final_byte == kEraseInLine && sequence.number(0) == 0)
    replace_last(text.size(), false);
}

void StreamConverter::ShiftJisPass::replace_last(std::size_t size, bool with_position) {
  waiting_.resize(waiting_.size() - size);
  if (!with_position) return;
  StringSink sink(waiting_);
  put_position(sink, state_.row(), std::min(state_.column(), kConsoleColumns));
}

std::string StreamConverter::screen() const {
  std::string bytes;
  StringSink sink(bytes);
  draw_screen(sink);
  return bytes;
}

void StreamConverter::draw_screen(ByteSink& sink) const {
  const CellGrid& grid = state_.grid();
  const int row_now = state_.row();
  sink.put(kPlainAttributes);
  sink.put(kCursorHome);
  sink.put(kEraseScreen);
  CellGrid::Attribute in_force = 0;
  const auto put_attributes = [&](CellGrid::Attribute attribute) {
    if (attribute == in_force) return;
    in_force = attribute;
    sink.put(attribute == 0 ? kPlainAttributes : state_.attributes(attribute));
  };
  for (int row = 1; row <= kConsoleRows; ++row) {
    // The clear left plain blanks; the row is drawn up to its last other cell.
    int last = kConsoleColumns;
    while (last >= 1 && grid.at(row, last) == CellGrid::Cell{}) --last;
    if (last == 0) continue;
    put_position(sink, row, 1);
    for (int column = 1; column <= last; ++column) {
      const CellGrid::Cell& cell = grid.at(row, column);
      if (cell.part == CellGrid::Part::kRight) continue;  // drawn with its left half
      put_attributes(cell.attribute);
      if (cell.ambiguous) {
        sink.put("  ");
        put_position(sink, row, column);
        sink.put(cell.text());
        put_position(sink, row, std::min(column + 2, kConsoleColumns));
      } else {
        sink.put(cell.text());
      }
    }
  }
  if (!mender_ && state_.column() > kConsoleColumns) {
    // Past the end of the row: the row's last character once more, so that the terminal's
    // cursor stands past it as the target's does, and the next character wraps. (On a UTF-8
    // terminal the converter sends the wrap itself.)
    const int column = grid.part(row_now, kConsoleColumns) == CellGrid::Part::kRight
                           ? kConsoleColumns - 1
                           : kConsoleColumns;
    put_position(sink, row_now, column);
    put_attributes(grid.at(row_now, column).attribute);
    sink.put(grid.at(row_now, column).text());
    put_attributes(state_.attribute_in_force());
    return;
  }
  put_attributes(state_.attribute_in_force());
  put_position(sink, row_now, std::min(state_.column(), kConsoleColumns));
}

void StreamConverter::leave_screen(ByteSink& sink) const {
  put_position(sink, std::max(state_.grid().last_drawn_row(), state_.row()), 1);
  sink.put(kCrLf);
}

}  // namespace bpconsult
