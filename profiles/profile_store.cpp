#include "profile_store.h"

#include <algorithm>
#include <system_error>

#include "atomic_file.h"
#include "backup_file.h"
#include "file_read.h"
#include "file_rename.h"
#include "profile_name.h"
#include "quoted_text.h"
#include "utf8_path.h"

namespace k5w {

namespace {
namespace fs = std::filesystem;

// A profile is a backup of about 2 KB; the bound only keeps a stray large file out of memory.
constexpr size_t kMaxProfileKiB = 64;
constexpr fs::perms kPrivateFolder = fs::perms::owner_all;

InputError Because(std::string_view what, std::string_view name, const std::string& cause) {
  return InputError{"cannot " + std::string(what) + " profile " + Quoted(name) + ": " + cause};
}

std::string Utf8Name(const fs::path& path) {
  const std::u8string name = path.filename().u8string();
  return {reinterpret_cast<const char*>(name.data()), name.size()};
}

Parsed<ConfigBlock> ReadProfileFile(const fs::path& path) {
  const FileText file = ReadRegularFile(path, kMaxProfileKiB, SymbolicLinks::kRefuse);
  if (file.error.failed()) return InputError{file.error.cause};
  return ReadBackup(file.text);
}

// Each folder on the way that is made here is made private; one the user had is left as it is.
std::optional<InputError> MakePrivateFolders(const fs::path& folder) {
  std::error_code error;
  if (fs::is_directory(folder, error)) return std::nullopt;
  if (folder.has_parent_path() && folder.parent_path() != folder) {
    if (std::optional<InputError> parent = MakePrivateFolders(folder.parent_path())) return parent;
  }
  if (!fs::create_directory(folder, error) && error) {
    return InputError{"cannot make the folder " + Escaped(Utf8Name(folder)) + ": " +
                      error.message()};
  }
  fs::permissions(folder, kPrivateFolder, error);
  if (error) return InputError{"cannot keep the profile folder private: " + error.message()};
  return std::nullopt;
}
}  // namespace

Parsed<std::vector<ProfileEntry>> ProfileStore::List() const {
  std::vector<ProfileEntry> entries;
  std::error_code error;
  if (!fs::exists(folder_, error)) return entries;
  fs::directory_iterator files(folder_, error);
  if (error) return InputError{"cannot list the profiles: " + error.message()};
  for (const fs::directory_entry& file : files) {
    const std::string fileName = Utf8Name(file.path());
    // Hidden files are no profiles; the atomic writer's unfinished files are among them.
    if (fileName.starts_with('.') || !fileName.ends_with(kProfileExtension)) continue;
    const Parsed<std::string> name = ProfileNameOfFile(fileName);
    if (const InputError* fault = ErrorOf(name)) {
      entries.push_back({fileName, InputError{"its file name is no profile name: " + fault->text}});
      continue;
    }
    entries.push_back({std::get<std::string>(name), ReadProfileFile(file.path())});
  }
  std::ranges::sort(entries, {}, &ProfileEntry::name);
  return entries;
}

std::optional<InputError> ProfileStore::CheckName(std::string_view name) const {
  const Parsed<fs::path> path = PathOf(name);
  if (const InputError* error = ErrorOf(path)) return *error;
  return std::nullopt;
}

Parsed<ConfigBlock> ProfileStore::Load(std::string_view name) const {
  const Parsed<fs::path> path = ExistingPathOf(name);
  if (const InputError* error = ErrorOf(path)) return *error;
  Parsed<ConfigBlock> block = ReadProfileFile(std::get<fs::path>(path));
  if (const InputError* error = ErrorOf(block)) return Because("read", name, error->text);
  return block;
}

std::optional<InputError> ProfileStore::Save(std::string_view name, std::string_view text) const {
  const Parsed<fs::path> path = PathOf(name);
  if (const InputError* error = ErrorOf(path)) return *error;
  if (std::optional<InputError> error = MakePrivateFolders(folder_)) return error;
  const fs::path& file = std::get<fs::path>(path);
  if (FileError error = WritePrivateFileAtomically(file, text); error.failed()) {
    return Because("write", name, error.cause);
  }
  return std::nullopt;
}

std::optional<InputError> ProfileStore::Rename(std::string_view from, std::string_view to) const {
  const Parsed<fs::path> source = ExistingPathOf(from);
  if (const InputError* error = ErrorOf(source)) return *error;
  const Parsed<fs::path> target = PathOf(to);
  if (const InputError* error = ErrorOf(target)) return *error;
  const fs::path& newPath = std::get<fs::path>(target);
  if (FileError error = RenameWithoutReplacing(std::get<fs::path>(source), newPath);
      error.failed()) {
    std::error_code ignored;
    if (fs::exists(fs::symlink_status(newPath, ignored))) {
      return Because("rename", from, "there is a profile " + Quoted(to) + " already");
    }
    return Because("rename", from, error.cause);
  }
  return std::nullopt;
}

std::optional<InputError> ProfileStore::Delete(std::string_view name) const {
  const Parsed<fs::path> path = ExistingPathOf(name);
  if (const InputError* error = ErrorOf(path)) return *error;
  std::error_code error;
  fs::remove(std::get<fs::path>(path), error);
  if (error) return Because("delete", name, error.message());
  return std::nullopt;
}

Parsed<fs::path> ProfileStore::PathOf(std::string_view name) const {
  const Parsed<std::string> fileName = ProfileFileName(name);
  if (const InputError* error = ErrorOf(fileName)) return *error;
  return folder_ / Utf8Path(std::get<std::string>(fileName));
}

Parsed<fs::path> ProfileStore::ExistingPathOf(std::string_view name) const {
  Parsed<fs::path> path = PathOf(name);
  if (ErrorOf(path) != nullptr) return path;
  std::error_code error;
  if (!fs::exists(fs::symlink_status(std::get<fs::path>(path), error))) {
    return InputError{"there is no profile " + Quoted(name)};
  }
  return path;
}

}  // namespace k5w
