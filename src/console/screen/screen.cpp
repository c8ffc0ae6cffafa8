// SPDX-License-Identifier: MIT
#include "console/screen/screen.h"

#include <string>

#include "console/control_codes.h"
#include "console/term/term_writer.h"

namespace bpconsult {
namespace {

// ESC [ n <final>, leaving the count out when it is 1.
std::string cursor_motion(int n, char final_byte) {
  std::string bytes(kCsiStart);
  // Only a count of 1 is dropped. A 0 is sent as it stands, and ANSI terminals commonly move by
  // one for it, so it does not mean "stay put".
  if (n != 1) bytes += std::to_string(n);
  bytes += final_byte;
  return bytes;
}

}  // namespace

void Screen::clear() {
  device_.write(kEraseScreen);
}

void Screen::move_to(int row, int column) {
  std::string bytes(kCsiStart);
  // One zero alone still sends both numbers: (0, 5) gives 0, the separator and 5.
  if (row != 0 || column != 0) {
    bytes += std::to_string(row);
    bytes += kParameterSeparator;
    bytes += std::to_string(column);
  }
  bytes += kCursorPosition;
  device_.write(bytes);
}

void Screen::move_down(int n) {
  device_.write(cursor_motion(n, kCursorDown));
}

void Screen::move_left(int n) {
  device_.write(cursor_motion(n, kCursorBack));
}

void Screen::clear_to_line_end() {
  device_.write(kEraseToLineEnd);
}

void Screen::set_attributes(const TextAttr& attributes) {
  std::string bytes(kCsiStart);
  bool first = true;
  for (int code : attributes.codes()) {
    // The separator goes before each code but the first, so none trails. With no codes the
    // sequence has no parameter, which terminals take as a reset.
    if (!first) bytes += kParameterSeparator;
    first = false;
    bytes += std::to_string(code);
  }
  bytes += kSelectRendition;
  device_.write(bytes);
}

void Screen::write_term(const Term& term) {
  device_.write(term_text(term, operators_));
}

void Screen::write_text(std::string_view bytes) {
  device_.write(bytes);
}

void Screen::put_code(std::uint16_t code) {
  std::string bytes;
  // 0x82A0 goes out as 82 then A0, in one write; 0x41 as the single byte 41, and 0 as one NUL
  // byte.
  if (code > 0xFF) bytes += static_cast<char>(code >> 8);
  bytes += static_cast<char>(code & 0xFF);
  device_.write(bytes);
}

void Screen::new_line() {
  device_.write(kCrLf);
}

void Screen::spaces(std::size_t n) {
  if (n > 0) device_.write(std::string(n, ' '));
}

std::optional<std::vector<std::uint8_t>> Screen::text_to_bytes(const Term& text) {
  // An empty word or string passes and gives an empty vector, distinct from nullopt.
  if (text.kind() != TermKind::kWord && text.kind() != TermKind::kString) return std::nullopt;
  return std::vector<std::uint8_t>(text.text().begin(), text.text().end());
}

}  // namespace bpconsult
