/*
 * Clamps first, then rounds by remainder: 1274 gives 1250, 1275 gives 1300.
 */
#include "cpi_rounding.h"

namespace k5w {

uint32_t RoundCpi(uint32_t v) {
  if (v < kMinCpi) return kMinCpi;
  if (v > kMaxCpi) return kMaxCpi;
  uint32_t steps = v / kCpiStep;
  if (v % kCpiStep >= kCpiStep / 2) ++steps;
  return steps * kCpiStep;
}

}  // namespace k5w
