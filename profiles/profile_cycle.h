#pragma once

#include <optional>
#include <string>
#include <vector>

#include "profile_store.h"

namespace k5w {

// The profile the cycling key switches to: the first readable one whose name comes after the
// active profile's in name order (as ProfileStore::List sorts them, and so also when the active
// profile is gone), from the first again after the last. The first readable one when no profile
// is active; none when no profile can be read.
std::optional<std::string> NextProfile(const std::vector<ProfileEntry>& profiles,
                                       const std::optional<std::string>& active);

}  // namespace k5w
