// SPDX-License-Identifier: MIT
#include "support/sjis.h"

#include <iconv.h>

#include <stdexcept>

#include "console/screen/target_console.h"

namespace bpconsult::testing {
namespace {

// Turns test text from UTF-8 into Shift-JIS bytes and back through iconv. Each direction opens a
// converter for the one call. Encoding converts the whole text at once and throws when any of it
// fails, while decoding walks the bytes character by character, so that a bad one costs only a
// '?'. The frame edge and side are matched before iconv is asked.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : handle_(iconv_open(to, from)) {
    // iconv_open reports failure as -1, not null. Throwing here means the destructor never runs on
    // that handle.
    if (handle_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
    }
  }
  ~Iconv() { iconv_close(handle_); }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  // The whole input converted, or false when some of it does not convert.
  bool convert(std::string_view input, std::string& output) {
    // Null buffers put the descriptor back in its initial state, so a failed conversion leaves
    // nothing behind for the next one.
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    std::string in(input);
    // Half-width katakana grow from one byte to three in UTF-8, so this leaves room.
    output.assign(input.size() * 4 + 8, '\0');
    char* in_ptr = in.data();
    std::size_t in_left = in.size();
    char* out_ptr = output.data();
    std::size_t out_left = output.size();
    std::size_t result = iconv(handle_, &in_ptr, &in_left, &out_ptr, &out_left);
    if (result == static_cast<std::size_t>(-1) || in_left != 0) return false;
    output.resize(output.size() - out_left);
    return true;
  }

 private:
  iconv_t handle_;
};

}  // namespace

std::string sjis(std::string_view utf8_text) {
  Iconv converter("CP932", "UTF-8");
  std::string out;
  if (!converter.convert(utf8_text, out)) {
    throw std::invalid_argument("no Shift-JIS form for \"" + std::string(utf8_text) + "\"");
  }
  return out;
}

std::string utf8(std::string_view sjis_bytes) {
  Iconv converter("UTF-8", "CP932");
  std::string out;
  for (std::size_t i = 0; i < sjis_bytes.size();) {
    const bool pair = is_lead_byte(static_cast<unsigned char>(sjis_bytes[i])) &&
                      i + 1 < sjis_bytes.size() &&
                      is_trail_byte(static_cast<unsigned char>(sjis_bytes[i + 1]));
    const std::string_view character = sjis_bytes.substr(i, pair ? 2 : 1);
    i += character.size();
    std::string converted;
    if (character == kFrameEdge) {
      out += "\u30FC";
    } else if (character == kFrameSide) {
      out += "\uFF5C";
    } else if (converter.convert(character, converted) && !converted.empty()) {
      out += converted;
    } else {
      out += '?';
    }
  }
  return out;
}

}  // namespace bpconsult::testing
