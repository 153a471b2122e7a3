#pragma once

#include <cstdint>

namespace k5w {

inline constexpr uint32_t kMinCpi = 50;
inline constexpr uint32_t kMaxCpi = 26000;
inline constexpr uint32_t kCpiStep = 50;

// The CPI rounding rule of every CPI entry: into 50..26000, to the nearest multiple of 50, a
// remainder of exactly 25 rounding up.
uint32_t RoundCpi(uint32_t v);

}  // namespace k5w
