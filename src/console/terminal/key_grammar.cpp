// SPDX-License-Identifier: MIT
#include "console/terminal/key_grammar.h"

#include "console/control_codes.h"

namespace bpconsult {
namespace {

bool is_final_byte(std::uint8_t byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

bool is_parameter_or_intermediate(std::uint8_t byte) {
  return byte >= 0x20 && byte <= 0x3F;
}

// The rest of a key that began with ESC.
ScannedKey escape_key(const std::function<std::optional<std::uint8_t>()>& more) {
  ScannedKey key{KeyKind::control, std::string(1, kEscape), std::nullopt};
  const std::optional<std::uint8_t> second = more();
  if (!second) return key;
  // ESC stays a control key here, and the byte after it is handed back to begin the next key.
  if (*second != kCsiIntroducer && *second != kSs3Introducer) {
    key.next = second;
    return key;
  }
  key.kind = KeyKind::escape_sequence;
  key.bytes.push_back(static_cast<char>(*second));
  const bool control_sequence = *second == kCsiIntroducer;
  // The limit counts ESC and the introducer too. ESC [ 1 ; 5 C keeps 31, 3B and 35 as parameters
  // and ends with 43; after ESC O the first byte already ends the key.
  while (key.bytes.size() < kMaxEscapeSequence) {
    const std::optional<std::uint8_t> byte = more();
    if (!byte) return key;
    if (control_sequence && is_parameter_or_intermediate(*byte)) {
      key.bytes.push_back(static_cast<char>(*byte));
      continue;
    }
    if (is_final_byte(*byte)) {
      key.bytes.push_back(static_cast<char>(*byte));
    } else {
      // A byte that cannot continue the sequence, such as a second ESC, is handed back; the key
      // stays an unfinished escape_sequence.
      key.next = byte;
    }
    return key;
  }
  return key;
}

}  // namespace

ScannedKey scan_key(std::uint8_t first, const KeyDecoder& decoder,
                    const std::function<std::optional<std::uint8_t>()>& more) {
  // Must precede the test for bytes below 20, which would return ESC as a finished key.
  if (first == static_cast<std::uint8_t>(kEscape)) return escape_key(more);
  ScannedKey key{KeyKind::character, std::string(1, static_cast<char>(first)), std::nullopt};
  if (first < 0x20 || first == kDelete) {
    key.kind = KeyKind::control;
    return key;
  }
  if (first < 0x80) return key;
  // With length 1 the loop is skipped, so a lone 80 leaves as a character and is refused only by
  // to_shift_jis.
  const int length = decoder.length_of(first);
  for (int i = 1; i < length; ++i) {
    const std::optional<std::uint8_t> byte = more();
    if (!byte || !decoder.continues(*byte)) {
      key.kind = KeyKind::refused;
      // Empty after a timeout; with ShiftJisKeys, 81 then 0D gives a refused 81 and hands back 0D.
      key.next = byte;
      return key;
    }
    key.bytes.push_back(static_cast<char>(*byte));
  }
  return key;
}

}  // namespace bpconsult
