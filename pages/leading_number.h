#pragma once

#include <cstdint>

class QString;

namespace k5w {

// The number that the leading decimal digits of text spell, saturated at limit; 0 when the
// text does not start with a digit (an empty box included).
uint32_t LeadingNumber(const QString& text, uint32_t limit);

}  // namespace k5w
