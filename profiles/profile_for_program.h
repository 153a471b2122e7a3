#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "profile_rules.h"

namespace k5w {

// The profile that rules ask for when program is in front: the first matching rule's, else the
// default profile, else none.
std::optional<std::string> ProfileForProgram(const ProfileRules& rules, std::string_view program);

}  // namespace k5w
