#pragma once

#include <filesystem>
#include <optional>

#include "parse_result.h"
#include "profile_rules.h"

namespace k5w {

// The rules file, beside the profiles folder (ProfileFolder): profile-rules.json in
// $XDG_CONFIG_HOME/k5w-config, ~/.config/k5w-config or %APPDATA%\k5w-config.
std::optional<std::filesystem::path> ProfileRulesPath();

// The rules as one file (profile_rules_text.h), private to the user (0600) and written whole
// or not at all. A file that cannot be read as rules stays as the user left it until it is
// replaced on purpose, so that a hand edit with a typo is never lost to a save.
class ProfileRulesFile {
 public:
  explicit ProfileRulesFile(std::filesystem::path path) : path_(std::move(path)) {}

  // No file yet is no rule yet: the rules of ProfileRules{}. The error names the file and the
  // first fault in it.
  Parsed<ProfileRules> Load() const;
  // Writes the rules in place of the file's, unless the file is there and cannot be read as
  // rules: then the error names its fault, and the file is left as it is.
  std::optional<InputError> Save(const ProfileRules& rules) const;
  // Writes the rules whatever the file held.
  std::optional<InputError> Replace(const ProfileRules& rules) const;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace k5w
