// SPDX-License-Identifier: MIT
// A Shift-JIS locale for the tests that run a terminal in one: compiled once per test process
// with the localedef on PATH into a temporary directory of its own (under TMPDIR; removed at
// the end of the process that made it, never by a forked child), so that nothing is
// installed on the machine.
#pragma once

#include <string>

namespace bpconsult::testing {

// The locale's name, for LC_ALL, with locale_path() in LOCPATH.
inline constexpr const char* kShiftJisLocale = "ja_JP.SJIS";

// The directory to put in LOCPATH, or "" when the locale cannot be made here; then *why
// says why (localedef or the locale sources of the locales package missing).
std::string shift_jis_locale_path(std::string* why);

}  // namespace bpconsult::testing
