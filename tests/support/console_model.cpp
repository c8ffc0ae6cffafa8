// SPDX-License-Identifier: MIT
#include "support/console_model.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <stdexcept>

#include "console/screen/target_console.h"

namespace bpconsult::testing {

namespace {

constexpr char kEsc = '\x1b';

bool in_range(char ch, int low, int high) {
  const auto byte = static_cast<unsigned char>(ch);
  return byte >= low && byte <= high;
}

// The piece at the front of the bytes not yet taken.
struct Piece {
  enum class Kind {
    kIncomplete,  // more bytes must come before the front can be read
    kCharacter,   // one or two bytes of text
    kControl,     // a C0 control or DEL
    kSequence,    // an escape sequence up to its final byte
    kCutShort,    // the start of an escape sequence that a byte not its own ended
  };
  Kind kind;
  std::size_t length = 0;
};

// An escape sequence, by the byte ranges of ECMA-48:
//   ESC [ (0x20-0x3F)* (0x40-0x7E)    a control sequence: parameters, then a final byte
//   ESC (0x20-0x2F)* (0x30-0x7E)      any other: intermediates, then a final byte
// A byte in neither place cuts the sequence short before it.
Piece escape_piece(std::string_view bytes) {
  if (bytes.size() < 2) return {Piece::Kind::kIncomplete};
  const bool control_sequence = bytes[1] == '[';
  std::size_t end = control_sequence ? 2 : 1;
  const auto goes_on = [&](char ch) {
    return control_sequence ? in_range(ch, 0x20, 0x3F) : in_range(ch, 0x20, 0x2F);
  };
  while (end < bytes.size() && goes_on(bytes[end])) ++end;
  if (end == bytes.size()) return {Piece::Kind::kIncomplete};
  const bool final_byte =
      control_sequence ? in_range(bytes[end], 0x40, 0x7E) : in_range(bytes[end], 0x30, 0x7E);
  if (final_byte) return {Piece::Kind::kSequence, end + 1};
  return {Piece::Kind::kCutShort, end};
}

Piece front_piece(std::string_view bytes) {
  const auto first = static_cast<unsigned char>(bytes[0]);
  if (first == kEsc) return escape_piece(bytes);
  if (first < 0x20 || first == 0x7F) return {Piece::Kind::kControl, 1};
  if (!is_lead_byte(first)) return {Piece::Kind::kCharacter, 1};
  if (bytes.size() < 2) return {Piece::Kind::kIncomplete};
  // A lead byte without its trail byte is a one-cell character of its own, so that the
  // stray byte shows in the row.
  return {Piece::Kind::kCharacter, is_trail_byte(static_cast<unsigned char>(bytes[1])) ? 2u : 1u};
}

// "5;10" as {5, 10}, field by field: an empty field is 0, and a field of more than five
// digits counts as 99999. No parameters at all give the empty list.
std::vector<int> numbers_of(std::string_view parameters) {
  std::vector<int> numbers;
  for (std::size_t start = 0; !parameters.empty() && start <= parameters.size();) {
    const std::size_t end = std::min(parameters.find(';', start), parameters.size());
    const std::string_view field = parameters.substr(start, end - start);
    int value = 0;
    if (field.size() > 5) {
      value = 99999;
    } else {
      std::from_chars(field.data(), field.data() + field.size(), value);
    }
    numbers.push_back(value);
    start = end + 1;
  }
  return numbers;
}

std::string trim_trailing_blanks(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

ConsoleModel::ConsoleModel() = default;

std::size_t ConsoleModel::index(int row, int column) {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) {
    throw std::out_of_range("no cell at row " + std::to_string(row) + ", column " +
                            std::to_string(column));
  }
  return static_cast<std::size_t>(row - 1) * kColumns + static_cast<std::size_t>(column - 1);
}

const ConsoleModel::Cell& ConsoleModel::cell(int row, int column) const {
  return cells_[index(row, column)];
}

void ConsoleModel::feed(std::string_view bytes) {
  pending_ += bytes;
  std::string_view rest = pending_;
  while (!rest.empty()) {
    const Piece piece = front_piece(rest);
    if (piece.kind == Piece::Kind::kIncomplete) break;
    const std::string_view bytes_of_piece = rest.substr(0, piece.length);
    rest.remove_prefix(piece.length);
    switch (piece.kind) {
      case Piece::Kind::kCharacter:
        put_character(bytes_of_piece);
        break;
      case Piece::Kind::kControl:
        control(static_cast<unsigned char>(bytes_of_piece[0]));
        break;
      case Piece::Kind::kSequence:
        escape_sequence(bytes_of_piece);
        break;
      case Piece::Kind::kCutShort:
        controls_.emplace_back(bytes_of_piece);
        ignored_.emplace_back(bytes_of_piece);
        break;
      case Piece::Kind::kIncomplete:
        break;
    }
  }
  pending_.erase(0, pending_.size() - rest.size());
}

void ConsoleModel::control(unsigned char byte) {
  switch (byte) {
    case '\r':
      column_ = 1;
      break;
    case '\n':
      line_feed();
      break;
    case 0x07:
      ++bells_;
      break;
    case 0x08:
      if (column_ > 1) --column_;
      break;
    default:
      break;
  }
}

void ConsoleModel::put_character(std::string_view bytes) {
  const int width = bytes.size() == 2 ? 2 : 1;
  // A double-byte character never straddles two rows: when only column 80 is left, the
  // model wraps before writing it and leaves column 80 as it was.
  if (column_ > kColumns || (width == 2 && column_ == kColumns)) {
    ++wraps_;
    column_ = 1;
    line_feed();
  }
  split_if_half(row_, column_);
  if (width == 2) split_if_half(row_, column_ + 1);
  at(row_, column_) = Cell{std::string(bytes), false, attribute_};
  if (width == 2) at(row_, column_ + 1) = Cell{"", true, attribute_};
  column_ += width;
}

void ConsoleModel::split_if_half(int row, int column) {
  const Cell& target = at(row, column);
  if (target.continuation) {
    blank_cell(row, column - 1);
  } else if (target.bytes.size() == 2 && column < kColumns) {
    blank_cell(row, column + 1);
  }
}

void ConsoleModel::blank_cell(int row, int column) {
  at(row, column) = Cell{};
}

void ConsoleModel::erase(int row, int first_column, int last_column) {
  for (int column = first_column; column <= last_column; ++column) {
    split_if_half(row, column);
    blank_cell(row, column);
  }
}

void ConsoleModel::line_feed() {
  if (row_ == kRows) {
    scroll_up();
  } else {
    ++row_;
  }
}

void ConsoleModel::scroll_up() {
  ++scrolls_;
  std::move(cells_.begin() + kColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kColumns, cells_.end(), Cell{});
}

void ConsoleModel::escape_sequence(std::string_view sequence) {
  controls_.emplace_back(sequence);
  bool acted_on = false;
  if (sequence[1] == '[') {
    const std::string_view parameters = sequence.substr(2, sequence.size() - 3);
    // Only digits and ';': a private marker such as '?' or an intermediate byte makes a
    // sequence the console does not act on.
    const bool plain = std::all_of(parameters.begin(), parameters.end(),
                                   [](char ch) { return in_range(ch, '0', '9') || ch == ';'; });
    acted_on = plain && control_sequence(sequence.back(), numbers_of(parameters));
  }
  if (!acted_on) ignored_.emplace_back(sequence);
}

bool ConsoleModel::control_sequence(char final_byte, const std::vector<int>& parameters) {
  const auto parameter = [&](std::size_t i) { return i < parameters.size() ? parameters[i] : 0; };
  // CUP, CUD and CUB take 0 or no count as 1.
  const auto count = [&](std::size_t i) { return std::max(parameter(i), 1); };
  switch (final_byte) {
    case 'H':
      row_ = std::min(count(0), kRows);
      column_ = std::min(count(1), kColumns);
      return true;
    case 'B':
      row_ = std::min(row_ + count(0), kRows);
      return true;
    case 'D':
      column_ = std::max(column_ - count(0), 1);
      return true;
    case 'J':
      switch (parameter(0)) {
        case 0:
          if (column_ <= kColumns) erase(row_, column_, kColumns);
          for (int row = row_ + 1; row <= kRows; ++row) erase(row, 1, kColumns);
          return true;
        case 1:
          for (int row = 1; row < row_; ++row) erase(row, 1, kColumns);
          erase(row_, 1, std::min(column_, kColumns));
          return true;
        case 2:
          for (int row = 1; row <= kRows; ++row) erase(row, 1, kColumns);
          row_ = 1;
          column_ = 1;
          return true;
      }
      return false;
    case 'K':
      switch (parameter(0)) {
        case 0:
          // Past the end of the row there is nothing left to erase.
          if (column_ <= kColumns) erase(row_, column_, kColumns);
          return true;
        case 1:
          erase(row_, 1, std::min(column_, kColumns));
          return true;
        case 2:
          erase(row_, 1, kColumns);
          return true;
      }
      return false;
    case 'm':
      attribute_ = parameters;
      if (attribute_ == std::vector<int>{0}) attribute_.clear();
      return true;
  }
  return false;
}

int ConsoleModel::take_bells() {
  const int since_last = bells_ - bells_taken_;
  bells_taken_ = bells_;
  return since_last;
}

std::string ConsoleModel::text_at(int row, int column, int columns) const {
  if (columns < 0) throw std::out_of_range("negative column count");
  std::string text;
  for (int i = 0; i < columns; ++i) text += cell(row, column + i).bytes;
  return text;
}

std::string ConsoleModel::row_text(int row) const {
  return text_at(row, 1, kColumns);
}

bool ConsoleModel::is_blank(int row, int column) const {
  const Cell& c = cell(row, column);
  return c.bytes == " " && !c.continuation;
}

std::string ConsoleModel::render_utf8() const {
  std::string out;
  for (int row = 1; row <= kRows; ++row) {
    out += utf8(row_text(row));
    out += '\n';
  }
  return out;
}

::testing::AssertionResult screen_is(const ConsoleModel& model,
                                     const std::vector<ExpectedRow>& rows) {
  std::map<int, std::string> expected;
  for (const ExpectedRow& row : rows) {
    if (row.row < 1 || row.row > ConsoleModel::kRows) {
      return ::testing::AssertionFailure()
             << "expected text for row " << row.row << ", which is off the screen";
    }
    expected[row.row] = trim_trailing_blanks(row.text);
  }
  std::string differences;
  for (int row = 1; row <= ConsoleModel::kRows; ++row) {
    const auto found = expected.find(row);
    const std::string want = found == expected.end() ? std::string() : found->second;
    const std::string have = trim_trailing_blanks(model.row_text(row));
    if (want != have) {
      differences += "row " + std::to_string(row) + "\n  expected |" + utf8(want) +
                     "|\n  actual   |" + utf8(have) + "|\n";
    }
  }
  if (differences.empty()) return ::testing::AssertionSuccess();
  std::string screen;
  for (int row = 1; row <= ConsoleModel::kRows; ++row) {
    std::string number(row < 10 ? 1 : 0, ' ');
    number += std::to_string(row);
    screen += number + "|" + utf8(model.row_text(row)) + "\n";
  }
  return ::testing::AssertionFailure() << differences << "screen:\n" << screen;
}

namespace {

// What an attribute comes to: a 0 resets what stands before it, so [0, 36] shows as [36].
std::vector<int> in_effect(const std::vector<int>& attribute) {
  const auto last_reset = std::find(attribute.rbegin(), attribute.rend(), 0);
  return {last_reset.base(), attribute.end()};
}

bool same_cell(const ConsoleModel::Cell& expected, const ConsoleModel::Cell& shown) {
  return expected.bytes == shown.bytes && expected.continuation == shown.continuation &&
         in_effect(expected.attribute) == in_effect(shown.attribute);
}

}  // namespace

::testing::AssertionResult same_console(const ConsoleModel& expected, const ConsoleModel& actual) {
  for (int row = 1; row <= ConsoleModel::kRows; ++row) {
    for (int column = 1; column <= ConsoleModel::kColumns; ++column) {
      if (same_cell(expected.cell(row, column), actual.cell(row, column))) continue;
      return ::testing::AssertionFailure()
             << "row " << row << " column " << column << " differs; expected\n"
             << expected.render_utf8() << "shown\n"
             << actual.render_utf8();
    }
  }
  if (expected.row() != actual.row() || expected.column() != actual.column() ||
      in_effect(expected.attribute()) != in_effect(actual.attribute())) {
    return ::testing::AssertionFailure()
           << "the cursor or the attributes in force differ: " << expected.row() << ","
           << expected.column() << " and " << actual.row() << "," << actual.column();
  }
  return ::testing::AssertionSuccess();
}

}  // namespace bpconsult::testing
