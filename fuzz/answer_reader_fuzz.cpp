// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the answer reader as a redirected standard input would deliver
// them, and reads answers and keys until the input ends. The first byte decides, one bit per
// read, whether the next read asks for a key or for an answer, so that keys taken from the
// middle of a buffered line are exercised too. Every answer is written back out.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "console/reader/answer_reader.h"
#include "console/reader/input_device.h"
#include "console/screen/output_device.h"
#include "console/screen/screen.h"

namespace {

using namespace bpconsult;

// The bytes as a stream: lines end at LF, a CR before the LF is dropped, a last line
// without LF is a line.
class MemoryInput : public InputDevice {
 public:
  explicit MemoryInput(std::string_view bytes) : bytes_(bytes) {}

  std::optional<std::uint8_t> read_key() override {
    if (bytes_.empty()) return std::nullopt;
    auto key = static_cast<std::uint8_t>(bytes_.front());
    bytes_.remove_prefix(1);
    return key;
  }

  std::optional<std::string> read_line() override {
    if (bytes_.empty()) return std::nullopt;
    std::size_t lf = bytes_.find('\n');
    std::string line(bytes_.substr(0, lf));
    bytes_.remove_prefix(lf == std::string_view::npos ? bytes_.size() : lf + 1);
    if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }

 private:
  std::string_view bytes_;
};

class DiscardOutput : public OutputDevice {
 public:
  void write(std::string_view bytes) override { written_ += bytes.size(); }
  void pause(int) override {}

 private:
  std::size_t written_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t schedule = data[0];
  MemoryInput input(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  DiscardOutput output;
  Screen screen(output);
  AnswerReader reader(input, screen);
  for (unsigned read = 0;; ++read) {
    if ((schedule >> (read % 8)) & 1u) {
      if (!reader.try_read_key()) break;
    } else {
      std::optional<Term> answer = reader.try_read_answer();
      if (!answer) break;
      screen.write_term(*answer);
    }
  }
  return 0;
}
