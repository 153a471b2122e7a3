#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace k5w {

// Bytes as lower-case hexadecimal text, two digits a byte, and back.
std::string HexText(std::span<const uint8_t> bytes);

// Reads out.size() bytes from hex, two digits (either case) a byte; returns how many bytes were
// read before the first pair that is not two hex digits, so out.size() means all of them.
size_t ReadHexText(std::string_view hex, std::span<uint8_t> out);

}  // namespace k5w
