// SPDX-License-Identifier: MIT
// An input device for tests that serves a fixed script of bytes, as a redirected standard
// input would: read_key takes the next byte, read_line the bytes up to the next LF (a CR right
// before it dropped). It counts what was asked of it, so a test can tell whether a read
// waited for input or was served from the reader's buffer.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/reader/input_device.h"

namespace bpconsult::testing {

class ScriptedInput : public InputDevice {
 public:
  explicit ScriptedInput(std::string_view script) : script_(script) {}

  std::optional<std::uint8_t> read_key() override {
    ++key_reads_;
    if (position_ >= script_.size()) return std::nullopt;
    return static_cast<std::uint8_t>(script_[position_++]);
  }

  std::optional<std::string> read_line() override {
    ++line_reads_;
    if (position_ >= script_.size()) return std::nullopt;
    std::size_t end = script_.find('\n', position_);
    std::string line = script_.substr(position_, end == std::string::npos ? end : end - position_);
    position_ = end == std::string::npos ? script_.size() : end + 1;
    if (!line.empty() && line.back() == '\r' && end != std::string::npos) line.pop_back();
    return line;
  }

  bool finished() const { return position_ >= script_.size(); }
  int key_reads() const { return key_reads_; }
  int line_reads() const { return line_reads_; }

 private:
  std::string script_;
  std::size_t position_ = 0;
  int key_reads_ = 0;
  int line_reads_ = 0;
};

}  // namespace bpconsult::testing
