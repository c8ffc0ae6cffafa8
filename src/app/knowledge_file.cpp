// SPDX-License-Identifier: MIT
#include "app/knowledge_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "console/locale/cp932_conversion.h"

namespace bpconsult {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The length of the well-formed UTF-8 sequence at the start of bytes; 0 when there is none
// (a stray continuation byte, a sequence cut short, an overlong form, a surrogate, a code
// point beyond U+10FFFF).
std::size_t utf8_sequence(std::string_view bytes) {
  const auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  const std::uint8_t lead = at(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  std::uint32_t low = 0;
  std::uint32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, low = 0x80, code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, low = 0x800, code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, low = 0x10000, code = lead & 0x07u;
  } else {
    return 0;
  }
  if (bytes.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((at(i) & 0xC0u) != 0x80u) return 0;
    code = (code << 6) | (at(i) & 0x3Fu);
  }
  if (code < low || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

bool is_utf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t length = utf8_sequence(bytes);
    if (length == 0) return false;
    bytes.remove_prefix(length);
  }
  return true;
}

// The line of the Shift-JIS text that holds the byte at place, for a message.
MessageLine line_at(std::string_view sjis, std::size_t place) {
  const std::size_t start = place == 0 ? std::string_view::npos : sjis.rfind('\n', place - 1);
  const std::size_t begin = start == std::string_view::npos ? 0 : start + 1;
  const std::size_t end = std::min(sjis.find('\n', place), sjis.size());
  const auto number = static_cast<std::size_t>(std::count(
                          sjis.begin(), sjis.begin() + static_cast<std::ptrdiff_t>(begin), '\n')) +
                      1;
  return {.number = number, .text = sjis.substr(begin, end - begin), .byte = place - begin};
}

}  // namespace

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the bytes, then what messages call them
KnowledgeText knowledge_text(std::string_view bytes, std::string_view file_name,
                             Language language) {
  KnowledgeText result;
  const bool marked = bytes.starts_with(kByteOrderMark);
  if (marked) bytes.remove_prefix(kByteOrderMark.size());
  if (!marked && !is_utf8(bytes)) {
    result.sjis = std::string(bytes);
    return result;
  }
  iconv_t to_cp932 = open_cp932_conversion("CP932", "UTF-8");
  std::vector<std::size_t> unconverted;  // where a '?' stands for a character
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = utf8_sequence(bytes.substr(at));
    if (length == 1) {
      result.sjis += bytes[at++];
      continue;
    }
    if (length == 0) {  // a byte of a malformed sequence, in a file marked as UTF-8
      unconverted.push_back(result.sjis.size());
      result.sjis += '?';
      ++at;
      continue;
    }
    char in[4];
    std::memcpy(in, bytes.data() + at, length);
    char out[8];
    char* in_at = in;
    std::size_t in_left = length;
    char* out_at = out;
    std::size_t out_left = sizeof out;
    const bool converted =
        iconv(to_cp932, &in_at, &in_left, &out_at, &out_left) != static_cast<std::size_t>(-1) &&
        in_left == 0;
    iconv(to_cp932, nullptr, nullptr, nullptr, nullptr);
    if (converted) {
      result.sjis.append(out, static_cast<std::size_t>(out_at - out));
    } else {
      unconverted.push_back(result.sjis.size());
      result.sjis += '?';
    }
    at += length;
  }
  iconv_close(to_cp932);
  // The first ones are enough to mend first, as with the reader's errors.
  if (unconverted.size() > kMaxErrors) unconverted.resize(kMaxErrors);
  for (std::size_t place : unconverted) {
    result.messages += knowledge_message(file_name, line_at(result.sjis, place), false,
                                         message_text(Word::kf_not_cp932, {}, language), language);
  }
  return result;
}

KnowledgeReading read_knowledge_file(const std::string& path, const KnowledgeReadOptions& options) {
  const auto refused = [&](const std::string& message) {
    KnowledgeReading reading;
    reading.messages = knowledge_message(path, std::nullopt, false, message, options.language);
    return reading;
  };
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return refused(message_text(Word::kf_cannot_read, {std::strerror(errno)}, options.language));
  }
  // At most one buffer more than the limit is read: enough to know that the file is over it.
  std::string bytes;
  char buffer[65536];
  int error = 0;
  while (bytes.size() <= kMaxKnowledgeFileBytes) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = errno;
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  if (error != 0) {
    return refused(message_text(Word::kf_cannot_read, {std::strerror(error)}, options.language));
  }
  if (bytes.size() > kMaxKnowledgeFileBytes) {
    return refused(message_text(Word::kf_file_too_large, {std::to_string(kMaxKnowledgeFileBytes)},
                                options.language));
  }
  KnowledgeText text = knowledge_text(bytes, path, options.language);
  if (!text.messages.empty()) {
    KnowledgeReading reading;
    reading.messages = std::move(text.messages);
    return reading;
  }
  bytes.clear();
  bytes.shrink_to_fit();
  return read_knowledge(text.sjis, path, options);
}

}  // namespace bpconsult
