// SPDX-License-Identifier: MIT
#include "console/terminal/terminal_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "console/fd_ready.h"
#include "console/program_end.h"

namespace bpconsult {
namespace {

constexpr std::uint8_t kCtrlD = 0x04;
constexpr std::uint8_t kReturn = 0x0D;
constexpr std::string_view kBell = "\a";

}  // namespace

TerminalInput::TerminalInput(int fd, OutputDevice& echo, KeyDecoder* decoder)
    : fd_(fd), echo_(echo), decoder_(decoder != nullptr ? *decoder : shift_jis_keys_) {}

std::optional<std::uint8_t> TerminalInput::read_key() {
  if (!key_rest_.empty()) {
    std::uint8_t byte = key_rest_.front();
    key_rest_.pop_front();
    return byte;
  }
  for (;;) {
    std::optional<Key> next = next_key();
    if (!next) return std::nullopt;
    Key& key = *next;
    switch (key.kind) {
      case KeyKind::refused:
        echo_.write(kBell);
        continue;
      case KeyKind::character:
        echo_.write(key.bytes);
        break;
      case KeyKind::control:
        if (key.bytes[0] == kCtrlD) return std::nullopt;
        if (key.bytes[0] == kReturn) echo_.write("\r");
        break;
      case KeyKind::escape_sequence:
        break;
    }
    key_rest_.assign(key.bytes.begin() + 1, key.bytes.end());
    key_rest_is_character_ = key.kind == KeyKind::character;
    return static_cast<std::uint8_t>(key.bytes[0]);
  }
}

std::optional<std::string> TerminalInput::read_line() {
  // The undelivered bytes of a character that read_key echoed begin the line; those of an
  // escape sequence are dropped, as the editor drops every escape sequence.
  LineEditor editor(key_rest_is_character_ ? std::string(key_rest_.begin(), key_rest_.end())
                                           : std::string());
  key_rest_.clear();
  for (;;) {
    const std::optional<Key> key = next_key();
    if (!key) return std::nullopt;
    const LineStep step = editor.feed(*key);
    if (!step.echo.empty()) echo_.write(step.echo);
    if (step.outcome == LineOutcome::kLine) return editor.line();
    if (step.outcome == LineOutcome::kEnd) return std::nullopt;
  }
}

std::optional<Key> TerminalInput::next_key() {
  const std::optional<std::uint8_t> first = next_byte();
  if (!first) return std::nullopt;
  ScannedKey key =
      scan_key(*first, decoder_, [this] { return next_byte_within(kEscapeSequenceWait); });
  if (key.next) put_back(*key.next);
  if (key.kind == KeyKind::refused) return Key{KeyKind::refused, {}};
  if (key.kind != KeyKind::character || *first < 0x80) return Key{key.kind, std::move(key.bytes)};
  std::optional<std::string> converted = decoder_.to_shift_jis(key.bytes);
  if (!converted) return Key{KeyKind::refused, {}};
  return Key{KeyKind::character, std::move(*converted)};
}

std::optional<std::uint8_t> TerminalInput::next_byte() {
  if (pending_.empty() && !ended_) {
    echo_.flush();  // the screen is complete before the wait for a key
    fill();
  }
  if (pending_.empty()) return std::nullopt;
  std::uint8_t byte = pending_.front();
  pending_.pop_front();
  return byte;
}

std::optional<std::uint8_t> TerminalInput::next_byte_within(std::chrono::milliseconds wait) {
  if (pending_.empty() && !ended_) {
    echo_.flush();
    if (wait_until_ready(fd_, POLLIN, wait)) fill();  // also learns of an end or an error
  }
  if (pending_.empty()) return std::nullopt;
  std::uint8_t byte = pending_.front();
  pending_.pop_front();
  return byte;
}

void TerminalInput::fill() {
  std::uint8_t buffer[256];
  // A terminal someone else made non-blocking is waited on for a key all the same.
  const ssize_t n = read_when_ready(fd_, buffer, sizeof buffer);
  if (n > 0) {
    pending_.insert(pending_.end(), buffer, buffer + n);
    return;
  }
  // n == 0: the terminal hung up. EIO: the other side of the terminal is gone (a
  // pseudo-terminal whose master was closed reads EIO, not 0). No byte can ever come again.
  if (n == 0 || errno == EIO) {
    ended_ = true;
    return;
  }
  fail_with_os_error(errno);
}

}  // namespace bpconsult
