#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "parse_result.h"
#include "settings_record.h"

namespace k5w {

// Where profiles are kept: $XDG_CONFIG_HOME/k5w-config/profiles, ~/.config/k5w-config/profiles
// without it, %APPDATA%\k5w-config\profiles on Windows; nullopt where none of these is set.
std::optional<std::filesystem::path> ProfileFolder();

// A profile as the folder holds it: its settings, or why its file cannot be read as one.
struct ProfileEntry {
  std::string name;
  Parsed<ConfigBlock> block;
};

// Named profiles, one backup file each (profile_name.h maps names to files). Only save writes a
// profile's text; reading never changes a file. Files are the user's alone: the folder is made
// 0700 and each profile written 0600.
class ProfileStore {
 public:
  explicit ProfileStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // Every profile file in name order, each read on its own, so that a bad one hides none of the
  // others. No folder yet is no profile yet.
  Parsed<std::vector<ProfileEntry>> List() const;
  // Why the name cannot be a profile's; nothing when it can.
  std::optional<InputError> CheckName(std::string_view name) const;
  Parsed<ConfigBlock> Load(std::string_view name) const;
  // Writes the backup text as the profile, replacing one of the same name.
  std::optional<InputError> Save(std::string_view name, std::string_view text) const;
  // Refuses a new name that another profile has, so that no profile is lost to a rename.
  std::optional<InputError> Rename(std::string_view from, std::string_view to) const;
  std::optional<InputError> Delete(std::string_view name) const;

 private:
  Parsed<std::filesystem::path> PathOf(std::string_view name) const;
  Parsed<std::filesystem::path> ExistingPathOf(std::string_view name) const;

  std::filesystem::path folder_;
};

}  // namespace k5w
