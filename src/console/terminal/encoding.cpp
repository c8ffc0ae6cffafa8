// SPDX-License-Identifier: MIT
#include "console/terminal/encoding.h"

#include <algorithm>

namespace bpconsult {

bool is_ambiguous_width(std::string_view pair) {
  const auto code = static_cast<std::uint16_t>(static_cast<unsigned char>(pair[0]) << 8 |
                                               static_cast<unsigned char>(pair[1]));
  const detail::CodeRange* begin = detail::kNarrowOrAmbiguousPairs;
  const detail::CodeRange* end = begin + detail::kNarrowOrAmbiguousPairCount;
  // The first range that does not end before the code.
  const detail::CodeRange* range = std::lower_bound(
      begin, end, code, [](const detail::CodeRange& r, std::uint16_t c) { return r.last < c; });
  return range != end && range->first <= code;
}

}  // namespace bpconsult
