#include <windows.h>

#include <shlobj.h>

#include <cstdlib>

#include "sim_state_file.h"

namespace k5w::sim {

namespace {
constexpr wchar_t kFolderName[] = L"k5w-config";
constexpr wchar_t kFileName[] = L"k5w-sim-state";

std::filesystem::path KnownFolder() {
  PWSTR folder = nullptr;
  std::filesystem::path path;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &folder))) path = folder;
  CoTaskMemFree(folder);
  return path;
}

// The user's local application data: %LOCALAPPDATA%, which every session sets and tests may
// point elsewhere, else the folder Windows itself records for it.
std::filesystem::path LocalAppData() {
  const wchar_t* variable = _wgetenv(L"LOCALAPPDATA");
  std::filesystem::path folder = variable != nullptr ? variable : L"";
  return folder.is_absolute() ? folder : KnownFolder();
}
}  // namespace

// The folder is made here, since it does not exist before the first run. Every user has a local
// application data folder of their own, so there is always a path.
std::optional<std::filesystem::path> SimStatePath() {
  const std::filesystem::path folder = LocalAppData() / kFolderName;
  std::error_code shownWhenSaving;
  std::filesystem::create_directories(folder, shownWhenSaving);
  return folder / kFileName;
}

}  // namespace k5w::sim
