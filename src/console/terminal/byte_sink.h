// SPDX-License-Identifier: MIT
// Where the terminal layer draws bytes to: a string the device holds, or a descriptor straight
// from a signal handler (see TerminalOutput). The drawing code formats through put() only, so
// the same code serves both.
#pragma once

#include <string>
#include <string_view>

namespace bpconsult {

class ByteSink {
 public:
  // Takes the bytes; a sink used in a signal handler must do so async-signal-safely.
  virtual void put(std::string_view bytes) = 0;

 protected:
  ByteSink() = default;
  ByteSink(const ByteSink&) = default;
  ByteSink& operator=(const ByteSink&) = default;
  ~ByteSink() = default;
};

// Appends to a string.
class StringSink final : public ByteSink {
 public:
  explicit StringSink(std::string& bytes) : bytes_(bytes) {}
  void put(std::string_view bytes) override { bytes_ += bytes; }

 private:
  std::string& bytes_;
};

}  // namespace bpconsult
