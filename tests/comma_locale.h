#pragma once

#include <clocale>
#include <string>

namespace k5w::test {

// While it lives, the C library writes numbers as a user in Germany or France has them
// ("1,03"): the window's QApplication sets the locale from the environment the same way. The
// earlier locale comes back afterwards. scripts/install-deps.sh generates de_DE.UTF-8 on
// machines that have none.
class CommaDecimalLocale {
 public:
  CommaDecimalLocale() : saved_(std::setlocale(LC_ALL, nullptr)) {
    // The last is Windows' name for Germany's locale.
    for (const char* name :
         {"de_DE.UTF-8", "fr_FR.UTF-8", "de_AT.UTF-8", "fr_BE.UTF-8", "German_Germany.1252"}) {
      if (std::setlocale(LC_ALL, name) != nullptr) return;
    }
  }
  ~CommaDecimalLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
  CommaDecimalLocale(const CommaDecimalLocale&) = delete;
  CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

  // The locale in force writes a comma before the decimals.
  static bool Active() { return std::string(std::localeconv()->decimal_point) == ","; }

 private:
  std::string saved_;
};

}  // namespace k5w::test
