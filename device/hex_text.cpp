/*
 * Converts bytes to hex digits, high half first, and back, pair by pair.
 */
#include "hex_text.h"

#include <charconv>

namespace k5w {

std::string HexText(std::span<const uint8_t> bytes) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (uint8_t byte : bytes) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0F];
  }
  return hex;
}

size_t ReadHexText(std::string_view hex, std::span<uint8_t> out) {
  for (size_t i = 0; i < out.size(); ++i) {
    // An odd last digit makes no pair: "abc" yields one byte.
    if (hex.size() < 2 * i + 2) return i;
    const char* first = hex.data() + 2 * i;
    const auto [end, error] = std::from_chars(first, first + 2, out[i], 16);
    // from_chars also accepts a lone digit, so "4g" is caught only by end.
    if (error != std::errc{} || end != first + 2) return i;
  }
  return out.size();
}

}  // namespace k5w
