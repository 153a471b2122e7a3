/*
 * Makes missing folders from the top down, then hands the text to the atomic writer, so a file is
 * not attempted when its folder cannot be had.
 */
#include "private_file.h"

#include <system_error>

#include "atomic_file.h"
#include "quoted_text.h"

namespace k5w {

namespace {
namespace fs = std::filesystem;

constexpr fs::perms kPrivateFolder = fs::perms::owner_all;
}  // namespace

std::string Utf8Name(const fs::path& path) {
  const std::u8string name = path.filename().u8string();
  return {reinterpret_cast<const char*>(name.data()), name.size()};
}

std::optional<InputError> MakePrivateFolders(const fs::path& folder) {
  std::error_code error;
  if (fs::is_directory(folder, error)) return std::nullopt;
  // The recursion ends at a folder that exists, at a relative path's first part (no parent) or at
  // the root (its own parent).
  if (folder.has_parent_path() && folder.parent_path() != folder) {
    if (std::optional<InputError> parent = MakePrivateFolders(folder.parent_path())) return parent;
  }
  // False without an error means that the folder is there already, perhaps made by another process
  // since the check above.
  if (!fs::create_directory(folder, error) && error) {
    return InputError{"cannot make the folder " + Escaped(Utf8Name(folder)) + ": " +
                      error.message()};
  }
  // create_directory takes its mode from the process's umask, so the mode is set explicitly.
  fs::permissions(folder, kPrivateFolder, error);
  if (error) {
    return InputError{"cannot keep the folder " + Escaped(Utf8Name(folder)) +
                      " private: " + error.message()};
  }
  return std::nullopt;
}

std::optional<InputError> WritePrivateFile(const fs::path& path, std::string_view text) {
  if (std::optional<InputError> error = MakePrivateFolders(path.parent_path())) return error;
  if (FileError error = WritePrivateFileAtomically(path, text); error.failed()) {
    return InputError{error.cause};
  }
  return std::nullopt;
}

}  // namespace k5w
