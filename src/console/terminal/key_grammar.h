// SPDX-License-Identifier: MIT
// The grammar of the keys a terminal sends: where one key ends and the next begins. The line
// editor (terminal_input) and the small-window wait (window_size) both read keys by it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "console/terminal/key_decoder.h"

namespace bpconsult {

// After the first byte of a key (ESC, or the first byte of a multibyte character), how long
// to wait for each further byte before taking the key as ended. The bytes of one key arrive
// together, even over a network.
inline constexpr std::chrono::milliseconds kEscapeSequenceWait{100};

// DEL, a control key: Backspace on most keyboards.
inline constexpr std::uint8_t kDelete = 0x7F;

// An escape sequence longer than this is cut off; its remaining bytes become keys.
inline constexpr std::size_t kMaxEscapeSequence = 32;

enum class KeyKind {
  character,        // a printable ASCII byte, or a whole multibyte character
  control,          // a C0 control, DEL, or ESC alone
  escape_sequence,  // ESC and the rest of a sequence
  refused,          // a multibyte character that stopped short
};

struct ScannedKey {
  KeyKind kind;
  std::string bytes;  // as the terminal sent them
  // A byte that was read to learn where the key ends but does not belong to it: the first
  // byte of the next key.
  std::optional<std::uint8_t> next;
};

// The key that begins with first. more() gives the next byte if one comes within
// kEscapeSequenceWait, nothing otherwise. The keys (the sequences among them are listed with
// every other in console/control_codes.h):
//   ESC [ parameters and intermediates (20-3F) up to a final byte (40-7E): arrows, function
//     keys, Home, End...; ESC O and one final byte (the other cursor-key mode);
//   ESC followed by anything else, or by nothing in time: ESC alone, a control key;
//   any other byte below 20, and DEL: a control key; any other ASCII byte: a character;
//   a byte from 80 up: a character of decoder.length_of(first) bytes, each further one a
//     byte that decoder.continues; one that stops short is refused.
ScannedKey scan_key(std::uint8_t first, const KeyDecoder& decoder,
                    const std::function<std::optional<std::uint8_t>()>& more);

}  // namespace bpconsult
