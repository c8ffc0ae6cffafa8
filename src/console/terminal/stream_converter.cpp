// SPDX-License-Identifier: MIT
#include "console/terminal/stream_converter.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "console/control_codes.h"
#include "console/screen/target_console.h"

namespace bpconsult {
namespace {

// A number's digits, formatted without allocating.
void put_number(ByteSink& sink, int value) {
  std::array<char, 12> digits{};
  const std::to_chars_result result =
      std::to_chars(digits.data(), digits.data() + digits.size(), value);
  sink.put(std::string_view(digits.data(), static_cast<std::size_t>(result.ptr - digits.data())));
}

// ESC [row;columnH.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): row, column as everywhere here
void put_position(ByteSink& sink, int row, int column) {
  sink.put("\x1b[");
  put_number(sink, row);
  sink.put(";");
  put_number(sink, column);
  sink.put("H");
}

// The numbers of a control sequence's parameter string ("4;37"); an empty field is 0.
std::vector<int> parse_numbers(std::string_view parameters) {
  std::vector<int> numbers(1, 0);
  for (char ch : parameters) {
    if (ch == ';') {
      numbers.push_back(0);
    } else {
      numbers.back() = std::min(numbers.back() * 10 + (ch - '0'), 9999);
    }
  }
  return numbers;
}

// The n-th number, or 0 when there are fewer.
int number(const std::vector<int>& numbers, std::size_t n) {
  return n < numbers.size() ? numbers[n] : 0;
}

// Parameters of digits and ';' only; any other byte (a private marker such as '?', an
// intermediate byte) makes a sequence the target console does not act on.
bool is_plain(std::string_view parameters) {
  return std::all_of(parameters.begin(), parameters.end(),
                     [](char ch) { return (ch >= '0' && ch <= '9') || ch == ';'; });
}

}  // namespace

const StreamConverter::CsiAction StreamConverter::kCsiActions[] = {
    {'H', &StreamConverter::cursor_position}, {'B', &StreamConverter::cursor_down},
    {'D', &StreamConverter::cursor_back},     {'J', &StreamConverter::erase_display},
    {'K', &StreamConverter::erase_line},      {'m', &StreamConverter::select_rendition},
};

StreamConverter::StreamConverter(TerminalCharset charset) : charset_(charset) {
  if (charset_ == TerminalCharset::kUtf8) utf8_.emplace();
}

void StreamConverter::convert(std::string_view bytes, std::string& terminal) {
  if (charset_ == TerminalCharset::kUtf8) {
    out_ = &terminal;
    for (char byte : bytes) take(static_cast<unsigned char>(byte));
    out_ = nullptr;
    return;
  }
  // The stream as it is, each piece (a character, a control, an escape sequence) once it is
  // whole, as on a UTF-8 terminal: the terminal never holds half a piece that the cells do not
  // show, which a redraw could not put back.
  out_ = &discarded_;
  for (char byte : bytes) {
    waiting_ += byte;
    take(static_cast<unsigned char>(byte));
    if (state_ == State::kText) {
      terminal += waiting_;
      waiting_.clear();
    }
  }
  out_ = nullptr;
  discarded_.clear();
}

std::string StreamConverter::screen() const {
  std::string bytes;
  StringSink sink(bytes);
  draw_screen(sink);
  return bytes;
}

void StreamConverter::draw_screen(ByteSink& sink) const {
  sink.put(kPlainAttributes);
  sink.put("\x1b[H\x1b[2J");
  CellGrid::Attribute in_force = 0;
  const auto put_attributes = [&](CellGrid::Attribute attribute) {
    if (attribute == in_force) return;
    in_force = attribute;
    sink.put(attribute == 0 ? kPlainAttributes : std::string_view(attribute_table_[attribute]));
  };
  for (int row = 1; row <= kConsoleRows; ++row) {
    // The clear left plain blanks; the row is drawn up to its last other cell.
    int last = kConsoleColumns;
    while (last >= 1 && grid_.at(row, last) == CellGrid::Cell{}) --last;
    if (last == 0) continue;
    put_position(sink, row, 1);
    for (int column = 1; column <= last; ++column) {
      const CellGrid::Cell& cell = grid_.at(row, column);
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
  if (!utf8_ && column_ > kConsoleColumns) {
    // Past the end of the row: the row's last character once more, so that the terminal's
    // cursor stands past it as the target's does, and the next character wraps. (On a UTF-8
    // terminal the converter sends the wrap itself.)
    const int column = grid_.part(row_, kConsoleColumns) == CellGrid::Part::kRight
                           ? kConsoleColumns - 1
                           : kConsoleColumns;
    put_position(sink, row_, column);
    put_attributes(grid_.at(row_, column).attribute);
    sink.put(grid_.at(row_, column).text());
    put_attributes(attribute_in_force_);
    return;
  }
  put_attributes(attribute_in_force_);
  put_position(sink, row_, std::min(column_, kConsoleColumns));
}

void StreamConverter::leave_screen(ByteSink& sink) const {
  put_position(sink, std::max(grid_.last_drawn_row(), row_), 1);
  sink.put("\r\n");
}

void StreamConverter::take(unsigned char byte) {
  switch (state_) {
    case State::kText:
      if (byte == kEscape) {
        sequence_.assign(1, static_cast<char>(byte));
        state_ = State::kAfterEscape;
      } else if (byte < 0x20) {
        control(byte);
      } else if (byte == 0x7F) {
        // DEL shows nothing.
      } else if (is_lead_byte(byte)) {
        lead_ = byte;
        state_ = State::kLead;
      } else {
        const char single = static_cast<char>(byte);
        put_character(std::string_view(&single, 1));
      }
      return;
    case State::kLead:
      state_ = State::kText;
      if (is_trail_byte(byte)) {
        const char pair[] = {static_cast<char>(lead_), static_cast<char>(byte)};
        put_character(std::string_view(pair, 2));
      } else {
        // A lead byte without its trail byte is one cell of its own; the byte after it is
        // taken as usual.
        const char single = static_cast<char>(lead_);
        put_character(std::string_view(&single, 1));
        take(byte);
      }
      return;
    case State::kAfterEscape:
      if (byte == '[') {
        sequence_ += static_cast<char>(byte);
        state_ = State::kCsi;
      } else if (byte >= 0x20 && byte <= 0x2F) {
        sequence_ += static_cast<char>(byte);
        state_ = State::kEscapeIntermediate;
      } else if (byte >= 0x30 && byte <= 0x7E) {
        sequence_ += static_cast<char>(byte);
        end_sequence();
      } else {
        // ESC before a control or a non-ASCII byte means nothing: it is dropped.
        sequence_.clear();
        state_ = State::kText;
        take(byte);
      }
      return;
    case State::kEscapeIntermediate:
      if (byte >= 0x20 && byte <= 0x7E) {
        sequence_ += static_cast<char>(byte);
        if (byte >= 0x30) end_sequence();
      } else {
        sequence_.clear();
        state_ = State::kText;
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
        // A sequence cut short by a byte that cannot belong to it does nothing on the
        // target console: it is dropped and the byte taken as usual.
        sequence_.clear();
        state_ = State::kText;
        take(byte);
      }
      return;
  }
}

void StreamConverter::control(unsigned char byte) {
  switch (byte) {
    case '\r':
      column_ = 1;
      *out_ += '\r';
      break;
    case '\n':
      line_feed();
      *out_ += '\n';
      // The column stays on the target; a terminal whose driver adds a CR would lose it.
      if (column_ != 1) place_cursor();
      break;
    case 0x07:
      *out_ += '\a';
      break;
    case 0x08:
      if (column_ > kConsoleColumns) {
        column_ = kConsoleColumns;
        place_cursor();
      } else if (column_ > 1) {
        --column_;
        *out_ += '\b';
      }
      break;
    default:
      break;  // other controls show nothing on the target
  }
}

void StreamConverter::put_character(std::string_view sjis) {
  const int width = static_cast<int>(sjis.size());
  if (column_ > kConsoleColumns || (width == 2 && column_ == kConsoleColumns)) {
    // The target wraps before the character; CR first ends a terminal's pending wrap.
    *out_ += "\r\n";
    column_ = 1;
    line_feed();
  }
  mend_cut({column_, column_ + width - 1});
  const CellGrid::Attribute attribute = attribute_in_force_;
  if (width == 1 && is_lead_byte(static_cast<unsigned char>(sjis[0]))) {
    // A lone lead byte; drawn again as it is, it would pair with what follows it.
    *out_ += kSingleByteReplacement;
    grid_.put(row_, column_, width, kSingleByteReplacement, attribute);
  } else if (!utf8_) {
    grid_.put(row_, column_, width, sjis, attribute);
  } else if (width == 2 && is_ambiguous_width(sjis)) {
    // Blanks on both cells, then the character on the first: whether the terminal draws it
    // in one column or two, both cells are right and the cursor goes after them.
    *out_ += "  ";
    place_cursor();
    const std::size_t start = out_->size();
    utf8_->convert(sjis, *out_);
    grid_.put(row_, column_, width, std::string_view(*out_).substr(start), attribute, true);
    column_ += 2;
    place_cursor();
    return;
  } else {
    const std::size_t start = out_->size();
    utf8_->convert(sjis, *out_);
    grid_.put(row_, column_, width, std::string_view(*out_).substr(start), attribute);
  }
  column_ += width;
}

void StreamConverter::mend_cut(CellGrid::Span columns) {
  const CellGrid::Span whole = grid_.whole_characters(row_, columns);
  if (whole == columns) return;
  // The cut characters, each in its two cells; one run when they touch (a two-cell write
  // over two halves).
  std::vector<CellGrid::Span> runs;
  if (whole.first < columns.first) runs.push_back({whole.first, columns.first});
  if (whole.last > columns.last) {
    if (!runs.empty() && runs.back().last + 1 == columns.last) {
      runs.back().last = whole.last;
    } else {
      runs.push_back({columns.last, whole.last});
    }
  }
  const int column = column_;
  *out_ += kPlainAttributes;
  for (const CellGrid::Span& run : runs) {
    if (run.first != column_) {
      column_ = run.first;
      place_cursor();
    }
    out_->append(static_cast<std::size_t>(run.last) - static_cast<std::size_t>(run.first) + 1, ' ');
    column_ = run.last + 1;
    grid_.erase(row_, run);
  }
  column_ = column;
  place_cursor();
  *out_ += attributes_;
}

void StreamConverter::erase_columns(int row, CellGrid::Span columns) {
  if (row == row_) mend_cut(columns);
  grid_.erase(row, columns);
}

void StreamConverter::end_sequence() {
  *out_ += sequence_;
  sequence_.clear();
  state_ = State::kText;
}

void StreamConverter::run_csi() {
  const char final_byte = sequence_.back();
  const std::string_view parameters = std::string_view(sequence_).substr(2, sequence_.size() - 3);
  if (is_plain(parameters)) {
    for (const CsiAction& action : kCsiActions) {
      if (action.final_byte != final_byte) continue;
      (this->*action.run)(parameters);
      sequence_.clear();
      state_ = State::kText;
      return;
    }
  }
  end_sequence();  // not one the target acts on: sent unchanged
}

void StreamConverter::cursor_position(std::string_view parameters) {
  const std::vector<int> numbers = parse_numbers(parameters);
  const int row = std::max(number(numbers, 0), 1);
  const int column = std::max(number(numbers, 1), 1);
  row_ = std::min(row, kConsoleRows);
  column_ = std::min(column, kConsoleColumns);
  if (row == row_ && column == column_) {
    *out_ += sequence_;
  } else {
    place_cursor();  // a terminal larger than the target would not stop at its edge
  }
}

void StreamConverter::cursor_down(std::string_view parameters) {
  const int n = std::max(number(parse_numbers(parameters), 0), 1);
  if (row_ + n <= kConsoleRows) {
    row_ += n;
    *out_ += sequence_;
  } else {
    row_ = kConsoleRows;
    place_cursor();
  }
}

void StreamConverter::cursor_back(std::string_view parameters) {
  const int n = std::max(number(parse_numbers(parameters), 0), 1);
  if (column_ <= kConsoleColumns && column_ - n >= 1) {
    column_ -= n;
    *out_ += sequence_;
  } else {
    // From past the end the target counts from column 81, the terminal from 80.
    column_ = std::max(column_ - n, 1);
    place_cursor();
  }
}

void StreamConverter::erase_display(std::string_view parameters) {
  switch (number(parse_numbers(parameters), 0)) {
    case 0:
      if (column_ <= kConsoleColumns) erase_columns(row_, {column_, kConsoleColumns});
      for (int row = row_ + 1; row <= kConsoleRows; ++row) erase_columns(row, {1, kConsoleColumns});
      break;
    case 1:
      for (int row = 1; row < row_; ++row) erase_columns(row, {1, kConsoleColumns});
      erase_columns(row_, {1, std::min(column_, kConsoleColumns)});
      break;
    case 2:
      // Home first: a terminal may leave the part of the cursor's row after wide characters
      // standing otherwise.
      *out_ += "\x1b[H";
      row_ = 1;
      column_ = 1;
      grid_.erase_all();
      break;
    default:
      break;
  }
  *out_ += sequence_;
}

void StreamConverter::erase_line(std::string_view parameters) {
  switch (number(parse_numbers(parameters), 0)) {
    case 0:
      // Past the end of the row there is nothing left to erase; the terminal's cursor is
      // still on column 80, which it would erase.
      if (column_ > kConsoleColumns) return;
      erase_columns(row_, {column_, kConsoleColumns});
      break;
    case 1:
      erase_columns(row_, {1, std::min(column_, kConsoleColumns)});
      break;
    case 2:
      erase_columns(row_, {1, kConsoleColumns});
      break;
    default:
      break;
  }
  *out_ += sequence_;
}

void StreamConverter::select_rendition(std::string_view parameters) {
  if (parameters.empty() || parameters == "0") {
    *out_ += kPlainAttributes;
    attributes_.clear();
    attribute_in_force_ = 0;
    return;
  }
  if (parameters.starts_with("0;")) {
    attributes_ = sequence_;
  } else {
    attributes_ = "\x1b[0;";
    attributes_ += parameters;
    attributes_ += 'm';
  }
  attribute_in_force_ = attribute_index();
  *out_ += attributes_;
}

CellGrid::Attribute StreamConverter::attribute_index() {
  const auto found = std::find(attribute_table_.begin(), attribute_table_.end(), attributes_);
  if (found != attribute_table_.end()) {
    return static_cast<CellGrid::Attribute>(found - attribute_table_.begin());
  }
  // The program uses a handful; should a stream ever use more than an index holds, the last
  // one is reused for the newest.
  constexpr std::size_t kMost = CellGrid::Attribute(~CellGrid::Attribute{0}) + std::size_t{1};
  if (attribute_table_.size() == kMost) {
    attribute_table_.back() = attributes_;
  } else {
    attribute_table_.push_back(attributes_);
  }
  return static_cast<CellGrid::Attribute>(attribute_table_.size() - 1);
}

void StreamConverter::place_cursor() {
  StringSink sink(*out_);
  put_position(sink, row_, std::min(column_, kConsoleColumns));
}

void StreamConverter::line_feed() {
  if (row_ < kConsoleRows) {
    ++row_;
  } else {
    grid_.scroll_up();
  }
}

}  // namespace bpconsult
