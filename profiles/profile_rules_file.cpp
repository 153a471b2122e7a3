/*
 * Loads and saves the rules as one file. Reading goes through a size-bounded reader and then the
 * text parser; writing checks the rules, formats them and passes them to the private file writer.
 * Save is Replace with a Load before it as a guard.
 */
#include "profile_rules_file.h"

#include <system_error>

#include "file_read.h"
#include "private_file.h"
#include "profile_rules_text.h"
#include "profile_store.h"
#include "quoted_text.h"

namespace k5w {

namespace {
namespace fs = std::filesystem;

// A file of rules for every program one has stays within a few KB; the bound only keeps a stray
// large file out of memory.
constexpr size_t kMaxRulesKiB = 256;

std::string FileName(const fs::path& path) {
  const std::u8string name = path.u8string();
  return Escaped({reinterpret_cast<const char*>(name.data()), name.size()});
}
}  // namespace

std::optional<fs::path> ProfileRulesPath() {
  const std::optional<fs::path> profiles = ProfileFolder();
  if (!profiles) return std::nullopt;
  return profiles->parent_path() / "profile-rules.json";
}

Parsed<ProfileRules> ProfileRulesFile::Load() const {
  std::error_code error;
  // symlink_status looks at the link itself, so a dangling link is not taken for a missing file:
  // it goes on to the reader, which is told to refuse links.
  if (!fs::exists(fs::symlink_status(path_, error))) return ProfileRules{};
  const FileText file = ReadRegularFile(path_, kMaxRulesKiB, SymbolicLinks::kRefuse);
  Parsed<ProfileRules> rules =
      file.error.failed() ? InputError{file.error.cause} : ReadProfileRules(file.text);
  if (const InputError* fault = ErrorOf(rules)) {
    return InputError{"cannot read the profile rules in " + FileName(path_) + ": " + fault->text};
  }
  return rules;
}

std::optional<InputError> ProfileRulesFile::Save(const ProfileRules& rules) const {
  // Only the fault matters here, the loaded rules are dropped. A missing file loads as empty
  // rules, so a first save passes.
  const Parsed<ProfileRules> held = Load();
  if (const InputError* fault = ErrorOf(held)) {
    return InputError{fault->text + "; the file is left as it is"};
  }
  return Replace(rules);
}

std::optional<InputError> ProfileRulesFile::Replace(const ProfileRules& rules) const {
  // ReadProfileRules makes the same check, so rules that a later Load would refuse for it never
  // replace the file.
  if (std::optional<InputError> fault = CheckProfileRules(rules)) {
    return InputError{"cannot keep the profile rules: " + fault->text};
  }
  if (std::optional<InputError> error = WritePrivateFile(path_, FormatProfileRules(rules))) {
    return InputError{"cannot write the profile rules to " + FileName(path_) + ": " + error->text};
  }
  return std::nullopt;
}

}  // namespace k5w
