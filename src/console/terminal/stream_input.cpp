// SPDX-License-Identifier: MIT
#include "console/terminal/stream_input.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/fd_ready.h"
#include "console/program_end.h"
#include "console/screen/target_console.h"

namespace bpconsult {

bool StreamInput::fill() {
  if (at_end_) return false;
  if (screen_ != nullptr) screen_->flush();
  // A non-blocking pipe without bytes yet is waited for: only its end ends the input.
  const ssize_t n = read_when_ready(fd_, buffer_.data(), buffer_.size());
  // Only a read of zero bytes sets at_end_, and from then on fill returns false without reading
  // the descriptor again.
  if (n < 0) fail_with_os_error(errno);
  if (n == 0) {
    at_end_ = true;
    return false;
  }
  begin_ = 0;
  end_ = static_cast<std::size_t>(n);
  return true;
}

std::optional<std::uint8_t> StreamInput::read_key() {
  // The buffer is refilled only once begin_ has reached end_, so fill can overwrite it from the
  // start without losing a byte.
  if (begin_ == end_ && !fill()) return std::nullopt;
  return static_cast<std::uint8_t>(buffer_[begin_++]);
}

bool StreamInput::add_if_room(std::string& line, std::string_view character) {
  if (line.size() + character.size() > kMaxLineBytes) return false;
  line += character;
  return true;
}

bool StreamInput::take(std::string& line, std::uint8_t byte) {
  if (lead_) {
    const char pair[] = {static_cast<char>(*lead_), static_cast<char>(byte)};
    lead_.reset();
    if (is_trail_byte(byte)) return add_if_room(line, std::string_view(pair, 2));
    // The byte cannot complete the pair, so the lead goes in alone and the byte is then judged
    // afresh; it may itself be a lead that waits.
    add_if_room(line, std::string_view(pair, 1));
  }
  if (is_lead_byte(byte)) {
    lead_ = byte;
    return false;
  }
  const char single = static_cast<char>(byte);
  return add_if_room(line, std::string_view(&single, 1));
}

void StreamInput::end_character(std::string& line) {
  if (!lead_) return;
  const char lead = static_cast<char>(*lead_);
  lead_.reset();
  add_if_room(line, std::string_view(&lead, 1));
}

std::optional<std::string> StreamInput::read_line() {
  std::string line;
  bool any = false;
  bool cr_last = false;  // the byte before this one is a CR, and the line ends with it
  for (;;) {
    if (begin_ == end_ && !fill()) {
      // Input that ends right after an LF yields no extra empty line, while a lone LF does yield
      // one.
      if (!any) return std::nullopt;
      end_character(line);
      return line;
    }
    any = true;
    if (line.size() == kMaxLineBytes) {
      // Full: nothing more fits, so the bytes up to the LF are passed over at once.
      lead_.reset();
      const char* start = buffer_.data() + begin_;
      const void* lf = std::memchr(start, '\n', end_ - begin_);
      const std::size_t skipped =
          lf == nullptr ? end_ - begin_
                        : static_cast<std::size_t>(static_cast<const char*>(lf) - start);
      // A dropped byte now stands between the CR and the LF, so the CR is content. With none
      // dropped, a CR that filled the line is still removed at the LF.
      if (skipped > 0) cr_last = false;
      begin_ += skipped;
      if (begin_ == end_) continue;
    }
    const auto byte = static_cast<std::uint8_t>(buffer_[begin_++]);
    if (byte == '\n') {
      end_character(line);
      if (cr_last) line.pop_back();
      return line;
    }
    // A CR that did not fit must not count, or the LF would remove another byte: with room for one
    // byte, a lead followed by CR keeps the lead and drops the CR.
    cr_last = take(line, byte) && byte == '\r';
  }
}

}  // namespace bpconsult
