#pragma once

#include <cstdio>
#include <string>

namespace k5w {

// The software version the info area shows, formatted "%.2f".
inline constexpr double kSoftwareVersion = 1.03;

inline std::string SoftwareVersionText() {
  char text[16];
  std::snprintf(text, sizeof text, "%.2f", kSoftwareVersion);
  return text;
}

}  // namespace k5w
