// SPDX-License-Identifier: MIT
#include "support/shift_jis_locale.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "support/process.h"

namespace bpconsult::testing {
namespace {

class CompiledLocale {
 public:
  CompiledLocale() {
    const std::string localedef = find_in_path("localedef");
    if (localedef.empty()) {
      why_ = "localedef is not on PATH";
      return;
    }
    dir_ = make_temporary_directory("bpconsult-locale");
    if (dir_.empty()) {
      why_ = "no temporary directory for the locale";
      return;
    }
    // The character map is not ASCII-compatible at 5C and 7E, which localedef warns about.
    const ProcessResult made = run_process({localedef, "--no-warnings=ascii", "-f", "SHIFT_JIS",
                                            "-i", "ja_JP", dir_ + "/" + kShiftJisLocale},
                                           {});
    std::error_code error;
    if (!made.exited || made.exit_code != 0 ||
        !std::filesystem::exists(dir_ + "/" + kShiftJisLocale + "/LC_CTYPE", error)) {
      why_ = "localedef could not make " + std::string(kShiftJisLocale) +
             " (are the locale sources of the locales package installed?): " + made.err;
    }
  }
  // Only the process that made the directory removes it. A death test's child, or any other
  // forked copy of this process that ends through exit(), runs this destructor as well, and
  // must leave the directory to the parent that still uses it.
  ~CompiledLocale() {
    if (dir_.empty() || ::getpid() != maker_) return;
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  CompiledLocale(const CompiledLocale&) = delete;
  CompiledLocale& operator=(const CompiledLocale&) = delete;

  std::string path(std::string* why) const {
    if (why_.empty()) return dir_;
    *why = why_;
    return "";
  }

 private:
  pid_t maker_ = ::getpid();
  std::string dir_;
  std::string why_;
};

}  // namespace

std::string shift_jis_locale_path(std::string* why) {
  static const CompiledLocale locale;
  return locale.path(why);
}

}  // namespace bpconsult::testing
