#include "status_text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace k5w {

namespace {
constexpr unsigned kFullBattery = 100;
}  // namespace

uint16_t VersionNumber(uint16_t word) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "%x", word);
  unsigned value = 0;
  for (const char* digit = hex; *digit >= '0' && *digit <= '9'; ++digit) {
    value = value * 10 + static_cast<unsigned>(*digit - '0');
  }
  // At most four decimal digits fit in a word written in hexadecimal, so nothing is cut here.
  return static_cast<uint16_t>(value);
}

std::string TwoDecimalsText(double value) {
  // printf would follow LC_NUMERIC, which the window takes from the environment ("1,03").
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
  return std::string(text, result.ptr);
}

std::string VersionText(uint16_t word) {
  return TwoDecimalsText(VersionNumber(word) / 100.0);
}

std::string ConnectionText(Connection connection) {
  switch (connection) {
    case Connection::Wired:
      return "Wired";
    case Connection::Wireless:
      return "Wireless";
    case Connection::NoDevice:
      break;
  }
  return "N/A";
}

std::string BatteryText(uint8_t level, bool wired) {
  if (wired && level < kFullBattery) return "Charging";
  return std::to_string(std::min<unsigned>(level, kFullBattery)) + "%";
}

}  // namespace k5w
