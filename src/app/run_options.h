// SPDX-License-Identifier: MIT
// What the command line asks of a run of the screens.
#pragma once

namespace bpconsult {

struct RunOptions {
  // After the result screen of a consultation, one more screen shows the frame search that
  // reached the two conclusions (--explain).
  bool explain = false;
};

}  // namespace bpconsult
