#include <cstdlib>

#include "active_profile.h"
#include "profile_store.h"

namespace k5w {

// The user's roaming application data, where settings that follow the user belong.
std::optional<std::filesystem::path> ProfileFolder() {
  const wchar_t* variable = _wgetenv(L"APPDATA");
  if (variable == nullptr) return std::nullopt;
  const std::filesystem::path folder(variable);
  if (!folder.is_absolute()) return std::nullopt;
  return folder / L"k5w-config" / L"profiles";
}

// Windows keeps no separate place for state; the record stays with the profiles it names.
std::optional<std::filesystem::path> ActiveProfilePath() {
  const std::optional<std::filesystem::path> profiles = ProfileFolder();
  if (!profiles) return std::nullopt;
  return profiles->parent_path() / L"active-profile";
}

}  // namespace k5w
