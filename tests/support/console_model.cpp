#include "support/console_model.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <stdexcept>
#include <utility>

namespace bpconsult::testing {

namespace {

constexpr unsigned char kEsc = 0x1B;

bool is_lead(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool is_trail(unsigned char byte) {
  return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

// Parameters of a control sequence body made of digits and ';' only: an empty field counts
// as 0, and huge values are capped so that they cannot overflow.
std::vector<int> parse_parameters(std::string_view body) {
  std::vector<int> parameters;
  if (body.empty()) return parameters;
  int value = 0;
  for (char ch : body) {
    if (ch == ';') {
      parameters.push_back(value);
      value = 0;
    } else {
      value = std::min(value * 10 + (ch - '0'), 99999);
    }
  }
  parameters.push_back(value);
  return parameters;
}

class Iconv {
 public:
  Iconv(const char* to, const char* from) : handle_(iconv_open(to, from)) {
    if (handle_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
    }
  }
  ~Iconv() { iconv_close(handle_); }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  // The whole input converted, or false when some of it does not convert.
  bool convert(std::string_view input, std::string& output) {
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    std::string in(input);
    output.assign(input.size() * 4 + 8, '\0');
    char* in_ptr = in.data();
    std::size_t in_left = in.size();
    char* out_ptr = output.data();
    std::size_t out_left = output.size();
    std::size_t result = iconv(handle_, &in_ptr, &in_left, &out_ptr, &out_left);
    if (result == static_cast<std::size_t>(-1) || in_left != 0) return false;
    output.resize(output.size() - out_left);
    return true;
  }

 private:
  iconv_t handle_;
};

std::string utf8_of_character(Iconv& converter, std::string_view character) {
  if (character == "\x86\xA3") return "\xE3\x83\xBC";  // U+30FC, the top and bottom edge
  if (character == "\x86\xA5") return "\xEF\xBD\x9C";  // U+FF5C, the side edge
  std::string out;
  if (!converter.convert(character, out) || out.empty()) return "?";
  return out;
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
  return static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
}

const ConsoleModel::Cell& ConsoleModel::cell(int row, int column) const {
  return cells_[index(row, column)];
}

void ConsoleModel::feed(std::string_view bytes) {
  for (char byte : bytes) take(static_cast<unsigned char>(byte));
}

void ConsoleModel::take(unsigned char byte) {
  switch (state_) {
    case State::kText:
      if (byte == kEsc) {
        sequence_.assign(1, static_cast<char>(byte));
        state_ = State::kEscape;
      } else if (byte < 0x20) {
        control(byte);
      } else if (byte == 0x7F) {
        // DEL shows nothing.
      } else if (is_lead(byte)) {
        lead_ = byte;
        state_ = State::kLead;
      } else {
        put_character(std::string(1, static_cast<char>(byte)));
      }
      return;
    case State::kLead:
      state_ = State::kText;
      if (is_trail(byte)) {
        put_character(std::string{static_cast<char>(lead_), static_cast<char>(byte)});
      } else {
        // A lead byte without a trail byte shows as a one-cell character of its own, so that
        // the stray byte is visible in the row; the byte after it is taken as usual.
        put_character(std::string(1, static_cast<char>(lead_)));
        take(byte);
      }
      return;
    case State::kEscape:
      if (byte == '[') {
        sequence_ += static_cast<char>(byte);
        state_ = State::kCsi;
      } else if (byte >= 0x20 && byte <= 0x2F) {
        sequence_ += static_cast<char>(byte);
        state_ = State::kEscapeIntermediate;
      } else if (byte >= 0x30 && byte <= 0x7E) {
        sequence_ += static_cast<char>(byte);
        end_sequence(false);
      } else {
        // ESC before a control or a non-ASCII byte: the ESC alone is recorded.
        end_sequence(false);
        take(byte);
      }
      return;
    case State::kEscapeIntermediate:
      if (byte >= 0x20 && byte <= 0x7E) {
        sequence_ += static_cast<char>(byte);
        if (byte >= 0x30) end_sequence(false);
      } else {
        end_sequence(false);
        take(byte);
      }
      return;
    case State::kCsi:
      if (byte >= 0x20 && byte <= 0x3F) {
        sequence_ += static_cast<char>(byte);
      } else if (byte >= 0x40 && byte <= 0x7E) {
        sequence_ += static_cast<char>(byte);
        run_csi();
      } else {
        // A control sequence cut short by a byte that cannot belong to it: what was read
        // is recorded, and the byte is taken as usual.
        end_sequence(false);
        take(byte);
      }
      return;
  }
}

void ConsoleModel::end_sequence(bool acted_on) {
  controls_.push_back(sequence_);
  if (!acted_on) ignored_.push_back(sequence_);
  sequence_.clear();
  state_ = State::kText;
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

void ConsoleModel::put_character(std::string bytes) {
  const int width = bytes.size() == 2 ? 2 : 1;
  // A double-byte character never straddles two rows: when only column 80 is left, the
  // model wraps before writing it and leaves column 80 as it was.
  if (column_ > kColumns || (width == 2 && column_ == kColumns)) {
    column_ = 1;
    line_feed();
  }
  split_if_half(row_, column_);
  if (width == 2) split_if_half(row_, column_ + 1);
  at(row_, column_) = Cell{std::move(bytes), false, attribute_};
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
  std::move(cells_.begin() + kColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kColumns, cells_.end(), Cell{});
}

void ConsoleModel::run_csi() {
  const std::string_view body = std::string_view(sequence_).substr(2, sequence_.size() - 3);
  const char final_byte = sequence_.back();
  const bool plain = std::all_of(body.begin(), body.end(),
                                 [](char ch) { return (ch >= '0' && ch <= '9') || ch == ';'; });
  if (!plain) {
    end_sequence(false);
    return;
  }
  const std::vector<int> parameters = parse_parameters(body);
  auto parameter = [&](std::size_t i) { return i < parameters.size() ? parameters[i] : 0; };
  auto count = [&](std::size_t i) { return std::max(parameter(i), 1); };

  bool acted_on = true;
  switch (final_byte) {
    case 'H':
      row_ = std::min(count(0), kRows);
      column_ = std::min(count(1), kColumns);
      break;
    case 'B':
      row_ = std::min(row_ + count(0), kRows);
      break;
    case 'D':
      column_ = std::max(column_ - count(0), 1);
      break;
    case 'J':
      switch (parameter(0)) {
        case 0:
          if (column_ <= kColumns) erase(row_, column_, kColumns);
          for (int row = row_ + 1; row <= kRows; ++row) erase(row, 1, kColumns);
          break;
        case 1:
          for (int row = 1; row < row_; ++row) erase(row, 1, kColumns);
          erase(row_, 1, std::min(column_, kColumns));
          break;
        case 2:
          for (int row = 1; row <= kRows; ++row) erase(row, 1, kColumns);
          row_ = 1;
          column_ = 1;
          break;
        default:
          acted_on = false;
          break;
      }
      break;
    case 'K':
      switch (parameter(0)) {
        case 0:
          if (column_ <= kColumns) erase(row_, column_, kColumns);
          break;
        case 1:
          erase(row_, 1, std::min(column_, kColumns));
          break;
        case 2:
          erase(row_, 1, kColumns);
          break;
        default:
          acted_on = false;
          break;
      }
      break;
    case 'm':
      attribute_ = parameters;
      if (attribute_ == std::vector<int>{0}) attribute_.clear();
      break;
    default:
      acted_on = false;
      break;
  }
  end_sequence(acted_on);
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

std::string utf8(std::string_view sjis_bytes) {
  Iconv converter("UTF-8", "CP932");
  std::string out;
  for (std::size_t i = 0; i < sjis_bytes.size();) {
    const auto byte = static_cast<unsigned char>(sjis_bytes[i]);
    const std::size_t length = is_lead(byte) && i + 1 < sjis_bytes.size() &&
                                       is_trail(static_cast<unsigned char>(sjis_bytes[i + 1]))
                                   ? 2
                                   : 1;
    out += utf8_of_character(converter, sjis_bytes.substr(i, length));
    i += length;
  }
  return out;
}

std::string sjis(std::string_view utf8_text) {
  Iconv converter("CP932", "UTF-8");
  std::string out;
  if (!converter.convert(utf8_text, out)) {
    throw std::invalid_argument("no Shift-JIS form for \"" + std::string(utf8_text) + "\"");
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

}  // namespace bpconsult::testing
