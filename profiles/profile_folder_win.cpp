#include <cstdlib>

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

}  // namespace k5w
