#include "profile_cycle.h"

#include <algorithm>

namespace k5w {

namespace {
bool Readable(const ProfileEntry& entry) {
  return ErrorOf(entry.block) == nullptr;
}
}  // namespace

std::optional<std::string> NextProfile(const std::vector<ProfileEntry>& profiles,
                                       const std::optional<std::string>& active) {
  auto after = profiles.begin();
  if (active) {
    // Names compare as ProfileStore::List sorts them, so a vanished active profile still has
    // its place among the others.
    after = std::ranges::upper_bound(profiles, *active, {}, &ProfileEntry::name);
  }
  const auto next = std::find_if(after, profiles.end(), Readable);
  if (next != profiles.end()) return next->name;
  const auto first = std::ranges::find_if(profiles, Readable);
  if (first != profiles.end()) return first->name;
  return std::nullopt;
}

}  // namespace k5w
