#pragma once

#include <string>

#include "json_value.h"

namespace k5w {

enum class JsonLayout : bool {
  kCompact,  // one line, no blanks: for --json output, one object per line
  kIndented  // two blanks per level: for files people may read
};

// Text that is no valid UTF-8 (a path or an argument may hold any bytes) is written with U+FFFD
// in its place.
std::string WriteJson(const JsonValue& value, JsonLayout layout = JsonLayout::kCompact);

}  // namespace k5w
