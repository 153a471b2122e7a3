/*
 * Turns a JSON value into text with the library's dump, adding no newline at the end.
 */
#include "json_writer.h"

#include <nlohmann/json.hpp>

namespace k5w {

namespace {
constexpr int kIndentStep = 2;
// Any negative indent keeps dump on one line; 0 would still break lines.
constexpr int kNoIndent = -1;
}  // namespace

std::string WriteJson(const JsonValue& value, JsonLayout layout) {
  return value.dump(layout == JsonLayout::kIndented ? kIndentStep : kNoIndent, ' ', false,
                    JsonValue::error_handler_t::replace);
}

}  // namespace k5w
