#include "support/shift_jis_locale.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "support/process.h"

namespace bpconsult::testing {
namespace {

constexpr const char* kLocaledef = "/usr/bin/localedef";

class CompiledLocale {
 public:
  CompiledLocale() {
    if (::access(kLocaledef, X_OK) != 0) {
      why_ = std::string(kLocaledef) + " is missing";
      return;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "bpconsult-locale-XXXXXX");
    if (::mkdtemp(pattern.data()) == nullptr) {
      why_ = "no temporary directory for the locale";
      return;
    }
    dir_ = pattern;
    // The character map is not ASCII-compatible at 5C and 7E, which localedef warns about.
    const ProcessResult made = run_process({kLocaledef, "--no-warnings=ascii", "-f", "SHIFT_JIS",
                                            "-i", "ja_JP", dir_ + "/" + kShiftJisLocale},
                                           {});
    std::error_code error;
    if (!made.exited || made.exit_code != 0 ||
        !std::filesystem::exists(dir_ + "/" + kShiftJisLocale + "/LC_CTYPE", error)) {
      why_ = "localedef could not make " + std::string(kShiftJisLocale) +
             " (are the locale sources of the locales package installed?): " + made.err;
    }
  }
  // Only the process that made the directory removes it: a forked child that ends through
  // exit() runs this destructor too, and would take the locale away from its parent.
  ~CompiledLocale() {
    std::error_code ignored;
    if (!dir_.empty() && ::getpid() == owner_) std::filesystem::remove_all(dir_, ignored);
  }
  CompiledLocale(const CompiledLocale&) = delete;
  CompiledLocale& operator=(const CompiledLocale&) = delete;

  std::string path(std::string* why) const {
    if (why_.empty()) return dir_;
    *why = why_;
    return "";
  }

 private:
  std::string dir_;
  std::string why_;
  pid_t owner_ = ::getpid();
};

}  // namespace

std::string shift_jis_locale_path(std::string* why) {
  static const CompiledLocale locale;
  return locale.path(why);
}

}  // namespace bpconsult::testing
