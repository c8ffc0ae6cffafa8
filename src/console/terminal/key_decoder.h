// SPDX-License-Identifier: MIT
// How the bytes that a terminal sends for one typed character become the Shift-JIS bytes
// that the reader works on. The terminal input device asks the decoder how long a character
// is, collects its bytes, and has them converted; a character without a Shift-JIS form is
// refused (the device rings the bell and inserts nothing).
#pragma once

#include <iconv.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bpconsult {

class KeyDecoder {
 public:
  virtual ~KeyDecoder() = default;
  // The number of bytes of the character that begins with this byte (1 at least).
  virtual int length_of(std::uint8_t first) const = 0;
  // Whether the byte may stand after the first byte of a character. A byte that may not
  // ends the character early (it is then refused) and begins the next key.
  virtual bool continues(std::uint8_t byte) const = 0;
  // The Shift-JIS bytes of one whole character; nothing when it has no Shift-JIS form.
  [[nodiscard]] virtual std::optional<std::string> to_shift_jis(std::string_view character) = 0;
};

// A terminal that sends Shift-JIS: a lead byte (81-9F, E0-FC) and a trail byte (40-7E,
// 80-FC) after it are one character, every other byte is one; the bytes are taken as they
// are. A lead byte followed by anything else is refused, and so are the bytes that are no
// character (80, A0, FD-FF).
class ShiftJisKeys : public KeyDecoder {
 public:
  int length_of(std::uint8_t first) const override;
  bool continues(std::uint8_t byte) const override;
  std::optional<std::string> to_shift_jis(std::string_view character) override;
};

// A terminal that sends UTF-8: each character is converted to code page 932 with iconv.
// Malformed sequences and characters outside the code page are refused.
class Utf8Keys : public KeyDecoder {
 public:
  Utf8Keys();
  ~Utf8Keys() override;
  Utf8Keys(const Utf8Keys&) = delete;
  Utf8Keys& operator=(const Utf8Keys&) = delete;

  int length_of(std::uint8_t first) const override;
  bool continues(std::uint8_t byte) const override;
  std::optional<std::string> to_shift_jis(std::string_view character) override;

 private:
  iconv_t converter_;
};

}  // namespace bpconsult
