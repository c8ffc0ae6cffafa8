// SPDX-License-Identifier: MIT
// An output device for tests: keeps every write and every pause, in order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/screen/output_device.h"

namespace bpconsult::testing {

class RecordingOutput : public OutputDevice {
 public:
  void write(std::string_view bytes) override {
    bytes_ += bytes;
    events_.emplace_back(bytes);
  }
  void pause(int steps) override { events_.push_back("<pause " + std::to_string(steps) + ">"); }

  // Everything written, as one byte string.
  const std::string& bytes() const { return bytes_; }
  // Each write as it came, with pauses as "<pause N>".
  const std::vector<std::string>& events() const { return events_; }
  void reset() {
    bytes_.clear();
    events_.clear();
  }

 private:
  std::string bytes_;
  std::vector<std::string> events_;
};

}  // namespace bpconsult::testing
