/*
 * Finds the path of a desktop entry below the user's configuration folder and tests, writes or
 * removes the file there. The path is worked out anew from the environment on each call, so
 * nothing is kept between calls. Without a usable folder the test answers false and both changes
 * return an error.
 */
#include "autostart_entry.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <system_error>

#include "atomic_file.h"

namespace k5w {

namespace {
namespace fs = std::filesystem;

constexpr char kEntryName[] = "k5w-config.desktop";
constexpr std::string_view kEntryText =
    "[Desktop Entry]\n"
    "Type=Application\n"
    "Name=K5w 4k Configuration Tool\n"
    "Comment=The mouse's battery in the tray\n"
    "Exec=k5w-config --tray\n"
    "Icon=k5w-config\n"
    "Terminal=false\n";

// A folder named by the environment counts only when absolute, as the base directory rules say.
std::optional<fs::path> AbsoluteFolder(const char* variable) {
  const char* value = std::getenv(variable);
  if (value == nullptr) return std::nullopt;
  const fs::path folder(value);
  // An empty value makes an empty path, which is not absolute, so it counts as unset.
  if (!folder.is_absolute()) return std::nullopt;
  return folder;
}

std::optional<fs::path> ConfigFolder() {
  if (std::optional<fs::path> folder = AbsoluteFolder("XDG_CONFIG_HOME")) return folder;
  if (std::optional<fs::path> home = AbsoluteFolder("HOME")) return *home / ".config";
  return std::nullopt;
}

FileError NoFolder() {
  return {"Neither XDG_CONFIG_HOME nor HOME names a folder"};
}
}  // namespace

std::optional<fs::path> AutostartEntryPath() {
  const std::optional<fs::path> config = ConfigFolder();
  if (!config) return std::nullopt;
  return *config / "autostart" / kEntryName;
}

bool AutostartEntryExists() {
  const std::optional<fs::path> path = AutostartEntryPath();
  std::error_code error;
  // symlink_status looks at the link itself, so a dangling link still counts as an entry. A failed
  // lookup gives false instead of throwing.
  return path && fs::exists(fs::symlink_status(*path, error));
}

FileError WriteAutostartEntry() {
  const std::optional<fs::path> path = AutostartEntryPath();
  if (!path) return NoFolder();
  std::error_code error;
  fs::create_directories(path->parent_path(), error);
  if (error) return FileErrorOf(error.value());
  return WriteFileAtomically(*path, kEntryText);
}

FileError RemoveAutostartEntry() {
  const std::optional<fs::path> path = AutostartEntryPath();
  if (!path) return NoFolder();
  // unlink takes away a symlink itself and leaves its target alone.
  if (unlink(path->c_str()) != 0 && errno != ENOENT) return FileErrorOf(errno);
  return {};
}

}  // namespace k5w
