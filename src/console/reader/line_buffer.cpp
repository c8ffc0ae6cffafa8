// SPDX-License-Identifier: MIT
#include "console/reader/line_buffer.h"

#include <utility>

namespace bpconsult {

bool LineBuffer::fetch() {
  std::optional<std::string> line = device_.read_line();
  if (!line) return false;
  // Counted before bytes_ is replaced and next_ reset, so taken() is unchanged by a fetch: after
  // "ab." and its CR LF, 0 + 5 becomes 5 + 0.
  taken_ += bytes_.size();
  bytes_ = std::move(*line);
  // Even an empty line leaves two bytes, so take and peek find one after every successful fetch.
  bytes_ += "\r\n";
  next_ = 0;
  screen_.write_text("\n");
  return true;
}

std::optional<std::uint8_t> LineBuffer::take() {
  if (empty() && !fetch()) return std::nullopt;
  return take_buffered();
}

std::optional<std::uint8_t> LineBuffer::peek() {
  if (empty() && !fetch()) return std::nullopt;
  return peek_buffered();
}

std::optional<std::uint8_t> LineBuffer::peek_buffered(std::size_t ahead) const {
  // next_ never passes the size, so this unsigned subtraction cannot wrap.
  if (bytes_.size() - next_ <= ahead) return std::nullopt;
  return static_cast<std::uint8_t>(bytes_[next_ + ahead]);
}

std::optional<std::uint8_t> LineBuffer::take_buffered() {
  std::optional<std::uint8_t> c = peek_buffered();
  if (c) ++next_;
  return c;
}

}  // namespace bpconsult
