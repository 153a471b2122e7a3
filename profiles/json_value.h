#pragma once

#include <nlohmann/json_fwd.hpp>

namespace k5w {

// A JSON document in memory. Objects keep their members in order, so written output reads in
// the order it was built.
using JsonValue = nlohmann::ordered_json;

}  // namespace k5w
