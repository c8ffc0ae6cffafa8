// SPDX-License-Identifier: MIT
#include "console/locale/cp932_conversion.h"

#include <array>
#include <cerrno>
#include <cstdlib>

#include "console/screen/target_console.h"

namespace bpconsult {
namespace {

// iconv_open reports a failure as (iconv_t)-1, a constant pointer value.
// NOLINTNEXTLINE(misc-misplaced-const,performance-no-int-to-ptr)
const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);
constexpr std::size_t kIconvFailed = static_cast<std::size_t>(-1);

bool opens(const char* to, const char* from) {
  iconv_t descriptor = iconv_open(to, from);
  if (descriptor == kNoDescriptor) return false;
  iconv_close(descriptor);
  return true;
}

// What stands for the character at the start of bytes that iconv refused, and how many bytes
// it takes: a pair when a lead byte is followed by a trail byte, else the one byte, as the
// target console groups them.
std::size_t replace_refused(std::string_view bytes, std::string& utf8) {
  const auto first = static_cast<unsigned char>(bytes[0]);
  if (bytes.size() < 2 || !is_lead_byte(first) ||
      !is_trail_byte(static_cast<unsigned char>(bytes[1]))) {
    utf8 += kSingleByteReplacement;
    return 1;
  }
  const auto second = static_cast<unsigned char>(bytes[1]);
  if (first == 0x86 && second == 0xA3) {
    utf8 += kHorizontalPieceGlyph;
  } else if (first == 0x86 && second == 0xA5) {
    utf8 += kVerticalPieceGlyph;
  } else {
    utf8 += kDoubleByteReplacement;
  }
  return 2;
}

}  // namespace

bool cp932_conversion_available() {
  return opens("UTF-8", "CP932") && opens("CP932", "UTF-8");
}

iconv_t open_cp932_conversion(const char* to, const char* from) {
  iconv_t descriptor = iconv_open(to, from);
  if (descriptor == kNoDescriptor) std::abort();
  return descriptor;
}

Cp932ToUtf8::Cp932ToUtf8() : descriptor_(open_cp932_conversion("UTF-8", "CP932")) {}

Cp932ToUtf8::~Cp932ToUtf8() {
  iconv_close(descriptor_);
}

void Cp932ToUtf8::convert(std::string_view bytes, std::string& utf8) {
  if (bytes.empty()) return;
  if (held_lead_) {
    std::string joined(1, *held_lead_);
    held_lead_.reset();
    joined += bytes;
    convert_all(joined, utf8);
  } else {
    convert_all(bytes, utf8);
  }
}

void Cp932ToUtf8::finish(std::string& utf8) {
  if (held_lead_) utf8 += kSingleByteReplacement;
  held_lead_.reset();
}

void Cp932ToUtf8::convert_all(std::string_view bytes, std::string& utf8) {
  // iconv takes a non-const input pointer but does not write through it.
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  while (in_left > 0) {
    std::array<char, 256> buffer;
    char* out = buffer.data();
    std::size_t out_left = buffer.size();
    const std::size_t result = iconv(descriptor_, &in, &in_left, &out, &out_left);
    const int error = errno;
    utf8.append(buffer.data(), static_cast<std::size_t>(out - buffer.data()));
    if (result != kIconvFailed) continue;
    if (error == E2BIG) continue;  // the buffer is full; it has been handed on
    if (error == EINVAL && in_left == 1 && is_lead_byte(static_cast<unsigned char>(*in))) {
      held_lead_ = *in;  // a lead byte whose trail byte comes with the next piece
      return;
    }
    // EILSEQ (or anything else): show a replacement and go on after it.
    const std::size_t taken = replace_refused(std::string_view(in, in_left), utf8);
    in += taken;
    in_left -= taken;
  }
}

std::string text_for_locale(std::string_view sjis, bool shift_jis_locale) {
  if (shift_jis_locale) return std::string(sjis);
  std::string utf8;
  Cp932ToUtf8 converter;
  converter.convert(sjis, utf8);
  converter.finish(utf8);
  return utf8;
}

}  // namespace bpconsult
