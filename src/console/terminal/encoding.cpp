#include "console/terminal/encoding.h"

#include <algorithm>
#include <array>
#include <cerrno>

namespace bpconsult {
namespace {

// iconv_open reports a failure as (iconv_t)-1, a constant pointer value.
// NOLINTNEXTLINE(misc-misplaced-const,performance-no-int-to-ptr)
const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);
constexpr std::size_t kIconvFailed = static_cast<std::size_t>(-1);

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

bool is_ambiguous_width(unsigned char lead, unsigned char trail) {
  const auto code = static_cast<std::uint16_t>(lead << 8 | trail);
  const detail::CodeRange* begin = detail::kNarrowOrAmbiguousPairs;
  const detail::CodeRange* end = begin + detail::kNarrowOrAmbiguousPairCount;
  // The first range that does not end before the code.
  const detail::CodeRange* range = std::lower_bound(
      begin, end, code, [](const detail::CodeRange& r, std::uint16_t c) { return r.last < c; });
  return range != end && range->first <= code;
}

Cp932ToUtf8::Cp932ToUtf8() : descriptor_(iconv_open("UTF-8", "CP932")) {}

Cp932ToUtf8::~Cp932ToUtf8() {
  if (descriptor_ != kNoDescriptor) iconv_close(descriptor_);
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
    std::size_t result = kIconvFailed;
    int error = EILSEQ;  // without a converter every non-ASCII byte is refused
    if (descriptor_ != kNoDescriptor) {
      result = iconv(descriptor_, &in, &in_left, &out, &out_left);
      error = errno;
    } else if (static_cast<unsigned char>(*in) < 0x80) {
      *out++ = *in++;
      --in_left;
      result = 0;
    }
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

std::optional<std::string> utf8_to_cp932(std::string_view utf8) {
  iconv_t descriptor = iconv_open("CP932", "UTF-8");
  if (descriptor == kNoDescriptor) return std::nullopt;
  std::string cp932;
  char* in = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size();
  bool complete = true;
  while (in_left > 0) {
    std::array<char, 64> buffer;
    char* out = buffer.data();
    std::size_t out_left = buffer.size();
    const std::size_t result = iconv(descriptor, &in, &in_left, &out, &out_left);
    const int error = errno;
    cp932.append(buffer.data(), static_cast<std::size_t>(out - buffer.data()));
    if (result == kIconvFailed && error != E2BIG) {
      // EILSEQ: no Shift-JIS form or malformed UTF-8; EINVAL: a character cut short.
      complete = false;
      break;
    }
  }
  iconv_close(descriptor);
  if (!complete) return std::nullopt;
  return cp932;
}

int utf8_sequence_length(unsigned char first_byte) {
  if (first_byte < 0x80) return 1;
  if (first_byte >= 0xC2 && first_byte <= 0xDF) return 2;
  if (first_byte >= 0xE0 && first_byte <= 0xEF) return 3;
  if (first_byte >= 0xF0 && first_byte <= 0xF4) return 4;
  return 0;
}

}  // namespace bpconsult
