#pragma once

#include <string>

#include "status_text.h"

namespace k5w {

// The software version the info area shows, with two decimals.
inline constexpr double kSoftwareVersion = 1.03;

inline std::string SoftwareVersionText() {
  return TwoDecimalsText(kSoftwareVersion);
}

}  // namespace k5w
