// SPDX-License-Identifier: MIT
#include "console/terminal/line_editor.h"

#include "console/reader/char_class.h"
#include "console/reader/input_device.h"

namespace bpconsult {
namespace {

constexpr std::uint8_t kCtrlD = 0x04;
constexpr std::uint8_t kBackspace = 0x08;
constexpr std::uint8_t kReturn = 0x0D;
constexpr std::uint8_t kLineFeed = 0x0A;
constexpr std::string_view kBell = "\a";

// Backspaces over the columns, blanks them, and steps back again.
std::string erase_columns(int columns) {
  std::string bytes;
  bytes.append(columns, '\b');
  bytes.append(columns, ' ');
  bytes.append(columns, '\b');
  return bytes;
}

}  // namespace

LineEditor::LineEditor(std::string_view start) {
  for (char byte : start) {
    line_.push_back(byte);
    chars_.push_back({.bytes = 1, .columns = 1});
  }
}

LineStep LineEditor::add(std::string_view bytes, std::uint8_t columns) {
  if (line_.size() + bytes.size() > kMaxLineBytes) return {std::string(kBell)};
  line_ += bytes;
  chars_.push_back({.bytes = static_cast<std::uint8_t>(bytes.size()), .columns = columns});
  return {columns > 0 ? std::string(bytes) : std::string()};
}

LineStep LineEditor::erase_last() {
  if (chars_.empty()) return {};
  const LineChar last = chars_.back();
  chars_.pop_back();
  line_.resize(line_.size() - last.bytes);
  return {last.columns > 0 ? erase_columns(last.columns) : std::string()};
}

LineStep LineEditor::feed(const Key& key) {
  switch (key.kind) {
    case KeyKind::refused:
      return {std::string(kBell)};
    case KeyKind::escape_sequence:
      return {};
    case KeyKind::character:
      return add(key.bytes, static_cast<std::uint8_t>(key.bytes.size()));
    case KeyKind::control:
      break;
  }
  switch (static_cast<std::uint8_t>(key.bytes[0])) {
    case kReturn:
    case kLineFeed:
      return {"\r", LineOutcome::kLine};  // the reader writes the LF itself
    case kBackspace:
    case kDelete:
      return erase_last();
    case kCtrlD:
      return {{}, line_.empty() ? LineOutcome::kEnd : LineOutcome::kEditing};
    case kCtrlZ: {
      // Kept for the tokenizer, which reads it as the end of input.
      const char ctrl_z = static_cast<char>(kCtrlZ);
      return add(std::string_view(&ctrl_z, 1), 0);
    }
    default:
      return {};  // other control keys, and ESC on its own, do nothing here
  }
}

}  // namespace bpconsult
