/*
 * Derives the profile folder and the active profile's record from the environment: the XDG
 * variable first, then a fixed path under HOME, and none when neither is absolute. It only builds
 * paths and makes nothing on disk.
 */
#include <cstdlib>

#include "active_profile.h"
#include "profile_store.h"

namespace k5w {

namespace {
namespace fs = std::filesystem;

// A folder named by the environment counts only when absolute, as the base directory rules say.
std::optional<fs::path> AbsoluteFolder(const char* variable) {
  const char* value = std::getenv(variable);
  if (value == nullptr) return std::nullopt;
  fs::path folder(value);
  // A relative value counts as unset: XDG_CONFIG_HOME=conf with HOME=/home/u gives
  // /home/u/.config/k5w-config/profiles.
  if (!folder.is_absolute()) return std::nullopt;
  return folder;
}
}  // namespace

std::optional<fs::path> ProfileFolder() {
  std::optional<fs::path> config = AbsoluteFolder("XDG_CONFIG_HOME");
  if (!config) {
    const std::optional<fs::path> home = AbsoluteFolder("HOME");
    if (!home) return std::nullopt;
    config = *home / ".config";
  }
  return *config / "k5w-config" / "profiles";
}

std::optional<fs::path> ActiveProfilePath() {
  std::optional<fs::path> state = AbsoluteFolder("XDG_STATE_HOME");
  if (!state) {
    const std::optional<fs::path> home = AbsoluteFolder("HOME");
    if (!home) return std::nullopt;
    state = *home / ".local" / "state";
  }
  return *state / "k5w-config" / "active-profile";
}

}  // namespace k5w
