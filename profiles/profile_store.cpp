/*
 * Maps each profile name to one file in the folder and reads, writes, renames or deletes that
 * file. Each operation on a single profile resolves the name first, through PathOf where the file
 * may be absent and through ExistingPathOf where it must be there, and returns that step's error
 * before it touches the file. Load and List share ReadProfileFile, which gives parsed settings or
 * the bare cause of a failure. Nothing is cached, so a call sees the folder as it is at that
 * moment.
 */
#include "profile_store.h"

#include <algorithm>
#include <system_error>

#include "backup_file.h"
#include "file_read.h"
#include "file_rename.h"
#include "private_file.h"
#include "profile_name.h"
#include "quoted_text.h"
#include "utf8_path.h"

namespace k5w {

namespace {
namespace fs = std::filesystem;

// A profile is a backup of about 2 KB; the bound only keeps a stray large file out of memory.
constexpr size_t kMaxProfileKiB = 64;

// The sentence is built around a bare verb, so callers pass "read" or "delete" and a cause that
// does not repeat the name.
InputError Because(std::string_view what, std::string_view name, const std::string& cause) {
  return InputError{"cannot " + std::string(what) + " profile " + Quoted(name) + ": " + cause};
}

// Symbolic links are refused, so a link in the folder does not lead to a file elsewhere. The error
// leaves the name out: Load adds it through Because, and List puts the error beside the name in
// its entry.
Parsed<ConfigBlock> ReadProfileFile(const fs::path& path) {
  const FileText file = ReadRegularFile(path, kMaxProfileKiB, SymbolicLinks::kRefuse);
  if (file.error.failed()) return InputError{file.error.cause};
  return ReadBackup(file.text);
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
    // The entry takes the whole file name in place of a profile name, so the user can still find
    // the file.
    if (const InputError* fault = ErrorOf(name)) {
      entries.push_back({fileName, InputError{"its file name is no profile name: " + fault->text}});
      continue;
    }
    entries.push_back({std::get<std::string>(name), ReadProfileFile(file.path())});
  }
  // A directory iterator promises no order. Names compare byte by byte, so "Zoom" comes before
  // "alpha".
  std::ranges::sort(entries, {}, &ProfileEntry::name);
  return entries;
}

// Builds the path and drops it without looking at the disk, so a name already taken passes too.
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

// PathOf is enough here, as the profile may be new. The text is written unparsed, so it has to be
// something ReadBackup accepts for a later Load to succeed.
std::optional<InputError> ProfileStore::Save(std::string_view name, std::string_view text) const {
  const Parsed<fs::path> path = PathOf(name);
  if (const InputError* error = ErrorOf(path)) return *error;
  if (std::optional<InputError> error = WritePrivateFile(std::get<fs::path>(path), text)) {
    return Because("write", name, error->text);
  }
  return std::nullopt;
}

std::optional<InputError> ProfileStore::Rename(std::string_view from, std::string_view to) const {
  const Parsed<fs::path> source = ExistingPathOf(from);
  if (const InputError* error = ErrorOf(source)) return *error;
  const Parsed<fs::path> target = PathOf(to);
  if (const InputError* error = ErrorOf(target)) return *error;
  const fs::path& newPath = std::get<fs::path>(target);
  // The rename itself refuses a taken name, which leaves no gap between a check and the move. The
  // look at the target afterwards merely chooses the message.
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
  // A file that vanished since the check is no error to fs::remove, so it counts as deleted.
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
  // symlink_status looks at the entry itself, so a link with a missing target still exists here
  // and can be renamed or deleted, though ReadProfileFile refuses to read it.
  if (!fs::exists(fs::symlink_status(std::get<fs::path>(path), error))) {
    return InputError{"there is no profile " + Quoted(name)};
  }
  return path;
}

}  // namespace k5w
