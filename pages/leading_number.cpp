/*
 * Accumulates digits in 64 bits and stops at the limit, so long input cannot wrap around.
 */
#include "leading_number.h"

#include <QString>

namespace k5w {

uint32_t LeadingNumber(const QString& text, uint32_t limit) {
  uint64_t value = 0;
  for (QChar c : text) {
    if (c < u'0' || c > u'9') break;
    value = value * 10 + static_cast<uint64_t>(c.unicode() - u'0');
    // With limit 120, "1250" reaches 125 at its third digit and returns 120.
    if (value >= limit) return limit;
  }
  return static_cast<uint32_t>(value);
}

}  // namespace k5w
