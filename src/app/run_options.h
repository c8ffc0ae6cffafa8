// SPDX-License-Identifier: MIT
// What the command line asks of a run of the screens.
#pragma once

namespace bpconsult {

struct RunOptions {
  // After the result screen of a consultation, one more screen shows the frame search that
  // reached the two conclusions (--explain).
  bool explain = false;
  // The tutor (--tutor, with explain): WHY at a question, what-if on the explanation screen.
  bool tutor = false;
};

}  // namespace bpconsult
