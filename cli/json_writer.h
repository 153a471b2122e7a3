#pragma once

#include <string>

#include "json_value.h"

namespace k5w::cli {

enum class JsonLayout : bool {
  kCompact,  // one line, no blanks: for --json output, one object per line
  kIndented  // two blanks per level: for files people may read
};

std::string WriteJson(const JsonValue& value, JsonLayout layout = JsonLayout::kCompact);

}  // namespace k5w::cli
