#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "json_value.h"

namespace k5w {

struct JsonParseResult {
  std::optional<JsonValue> value;  // set when the whole text is one valid JSON value
  std::string error;               // otherwise: what is wrong, and at which byte (from 0)
};

// A strict reader of JSON text (RFC 8259): UTF-8 only, no comments, no trailing commas, no
// repeated member names, nothing after the value but white space (a NUL byte is refused too),
// nesting at most 64 deep. Memory grows in step with the text, time with the text times the
// logarithm of an object's size.
JsonParseResult ParseJson(std::string_view text);

}  // namespace k5w
