#pragma once

#include <cstdint>
#include <span>

namespace k5w {

// Little-endian 16-bit fields, as every report and the configuration block carry them.
inline uint16_t GetU16(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

inline void PutU16(std::span<uint8_t> bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<uint8_t>(value & 0xFF);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace k5w
