// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the terminal layer: the key grammar in both locales, the line
// editor reading them from a pipe as from a terminal in raw mode, and the converter that
// turns the program's Shift-JIS stream for a UTF-8 terminal. Beyond crashes it checks what
// must hold for any input:
//   - the keys scanned from the bytes, put together, are the bytes again, each of its kind;
//   - a line from the editor is at most kMaxLineBytes long, holds whole characters of the
//     code page only (a lead byte with its trail byte, no byte that is no character), and
//     no control byte but 0x1A; its echo holds whole characters too and no control byte but
//     BEL, BS and CR, so that input never reaches the terminal as a live sequence;
//   - the converted stream is valid UTF-8 (never a lone lead byte), its only control bytes
//     are ESC, BEL, BS, CR and LF, and the model's cursor stays on the 80x25 console.
//
// The first byte chooses the locale (bit 0); the second, one bit per call, whether the
// editor is asked for a key or for a line; the third how the converter's input is cut into
// writes. The rest is the input.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/screen/output_device.h"
#include "console/screen/target_console.h"
#include "console/terminal/key_decoder.h"
#include "console/terminal/key_grammar.h"
#include "console/terminal/stream_converter.h"
#include "console/terminal/terminal_input.h"

namespace {

using namespace bpconsult;

// Ends the run as a finding, naming the rule: libFuzzer keeps the input that broke it.
[[noreturn]] void broken(const char* rule, int line) {
  std::fprintf(stderr, "terminal_fuzz.cpp:%d: broken: %s\n", line, rule);
  std::abort();
}
#define CHECK(rule) ((rule) ? (void)0 : broken(#rule, __LINE__))

bool is_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    std::size_t more = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (byte < 0x80) {
      more = 0;
    } else if (byte >= 0xC2 && byte <= 0xDF) {
      more = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      more = 2;
      if (byte == 0xE0) low = 0xA0;
      if (byte == 0xED) high = 0x9F;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      more = 3;
      if (byte == 0xF0) low = 0x90;
      if (byte == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (i + more >= text.size() && more > 0) return false;
    for (std::size_t k = 1; k <= more; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      const unsigned char min = k == 1 ? low : 0x80, max = k == 1 ? high : 0xBF;
      if (next < min || next > max) return false;
    }
    i += more + 1;
  }
  return true;
}

// Whether the Shift-JIS text holds whole characters only: every lead byte has its trail
// byte, and no byte is one that is no character (80, A0, FD-FF).
bool has_whole_characters(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (is_non_character(byte)) return false;
    if (!is_lead_byte(byte)) continue;
    if (i + 1 == text.size() || !is_trail_byte(static_cast<unsigned char>(text[i + 1]))) {
      return false;
    }
    ++i;
  }
  return true;
}

// The key grammar over the input, every further byte there at once.
void scan_keys(std::string_view input, const KeyDecoder& decoder) {
  std::string joined;
  std::size_t at = 0;
  std::optional<std::uint8_t> put_back;
  auto next = [&]() -> std::optional<std::uint8_t> {
    if (put_back) return std::exchange(put_back, std::nullopt);
    if (at == input.size()) return std::nullopt;
    return static_cast<std::uint8_t>(input[at++]);
  };
  while (std::optional<std::uint8_t> first = next()) {
    ScannedKey key = scan_key(*first, decoder, next);
    put_back = key.next;
    CHECK(!key.bytes.empty() && static_cast<std::uint8_t>(key.bytes[0]) == *first);
    const auto lead = static_cast<std::uint8_t>(key.bytes[0]);
    switch (key.kind) {
      case KeyKind::escape_sequence:
        CHECK(lead == 0x1B && key.bytes.size() >= 2 && key.bytes.size() <= kMaxEscapeSequence);
        break;
      case KeyKind::control:
        CHECK(key.bytes.size() == 1 && (lead < 0x20 || lead == 0x7F));
        break;
      case KeyKind::character:
        CHECK(lead >= 0x20 && lead != 0x7F);
        CHECK(static_cast<int>(key.bytes.size()) == (lead < 0x80 ? 1 : decoder.length_of(lead)));
        for (std::size_t i = 1; i < key.bytes.size(); ++i) {
          CHECK(decoder.continues(static_cast<std::uint8_t>(key.bytes[i])));
        }
        break;
      case KeyKind::refused:
        CHECK(lead >= 0x80);
        break;
    }
    joined += key.bytes;
  }
  CHECK(joined == input);
}

// Keeps the echo.
class EchoRecord : public OutputDevice {
 public:
  void write(std::string_view bytes) override { bytes_ += bytes; }
  void pause(int) override {}
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// The line editor reading the input from a pipe whose writer has gone: the input is typed
// ahead, and its end is the terminal's end. Returns the echo.
std::string edit(std::string_view input, KeyDecoder& decoder, std::uint8_t schedule) {
  int fds[2];
  if (::pipe(fds) != 0) std::abort();
  // A pipe holds 64 KiB; the run script gives inputs of at most 4 KiB.
  if (::write(fds[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
    std::abort();
  }
  ::close(fds[1]);
  EchoRecord echo;
  {
    TerminalInput editor(fds[0], echo, &decoder);
    bool trail_pending = false;  // read_key gave a lead byte; its trail byte comes next
    // Each call that gives something takes at least one byte of the input.
    for (std::size_t call = 0; call <= input.size(); ++call) {
      if ((schedule >> (call % 8)) & 1u) {
        const std::optional<std::uint8_t> key = editor.read_key();
        if (!key) break;
        if (trail_pending) CHECK(is_trail_byte(*key));
        trail_pending = !trail_pending && is_lead_byte(*key);
      } else {
        const std::optional<std::string> line = editor.read_line();
        if (!line) break;
        CHECK(line->size() <= kMaxLineBytes);
        // The trail byte that read_key left begins the line, unless Backspace took it.
        const std::string_view text = *line;
        CHECK(has_whole_characters(text) ||
              (trail_pending && !text.empty() && has_whole_characters(text.substr(1))));
        trail_pending = false;
        for (char c : text) {
          const auto byte = static_cast<unsigned char>(c);
          CHECK(byte >= 0x20 ? byte != 0x7F : byte == 0x1A);
        }
      }
    }
  }
  ::close(fds[0]);
  CHECK(has_whole_characters(echo.bytes()));
  for (char c : echo.bytes()) {
    const auto byte = static_cast<unsigned char>(c);
    CHECK(byte >= 0x20 || byte == '\a' || byte == '\b' || byte == '\r');
  }
  return echo.bytes();
}

// The converter over the stream, cut into writes by the schedule.
void convert(std::string_view stream, std::uint8_t schedule) {
  StreamConverter converter;
  std::string shown;
  for (unsigned piece = 0; !stream.empty(); ++piece) {
    const std::size_t size = 1 + ((schedule >> (piece % 6)) & 7u) * 3;
    converter.convert(stream.substr(0, size), shown);
    stream.remove_prefix(std::min(size, stream.size()));
    CHECK(converter.row() >= 1 && converter.row() <= kConsoleRows);
    CHECK(converter.column() >= 1 && converter.column() <= kConsoleColumns + 1);
  }
  CHECK(is_utf8(shown));
  for (char c : shown) {
    const auto byte = static_cast<unsigned char>(c);
    CHECK(byte >= 0x20 || byte == 0x1B || byte == '\a' || byte == '\b' || byte == '\r' ||
          byte == '\n');
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  static ShiftJisKeys shift_jis_keys;
  static Utf8Keys utf8_keys;
  KeyDecoder& decoder = (data[0] & 1u) != 0 ? static_cast<KeyDecoder&>(utf8_keys) : shift_jis_keys;
  const std::string_view input(reinterpret_cast<const char*>(data + 3), size - 3);
  if (input.size() > 16384) return 0;  // more than a pipe takes at once is not typed ahead

  scan_keys(input, decoder);
  const std::string echo = edit(input, decoder, data[1]);
  // The input as a stream the program might write, then the echo as the screen gets it.
  convert(input, data[2]);
  convert(echo, data[2]);
  return 0;
}
