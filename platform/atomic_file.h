#pragma once

#include <filesystem>
#include <string_view>

#include "file_error.h"

namespace k5w {

// Checks, writing nothing that stays, that WriteFileAtomically could write path: it names a
// regular file or nothing yet, in a folder where this user may create files.
FileError CheckWritable(const std::filesystem::path& path);

// Replaces path with text, whole or not at all: the text goes to a new file of a unique name
// beside it (".NAME.k5w-" and eight random letters, NAME cut short where the whole would be too
// long for the folder), is synced to the disk and renamed over path, and the folder is synced.
// No other file is touched; on a failure the new file is removed and path is left as it was.
// Only a regular file is replaced: a folder, a device, a pipe or a symbolic link at path is
// refused. The new file keeps the permission bits of the user's own file at path; the file of
// someone else is replaced by one with the mode of any new file.
FileError WriteFileAtomically(const std::filesystem::path& path, std::string_view text);

// As WriteFileAtomically, but the new file is the user's alone (0600) from the moment it is
// made, whatever the file it replaces allowed.
FileError WritePrivateFileAtomically(const std::filesystem::path& path, std::string_view text);

// Removes the new files that writes of path left beside it when they were killed: regular files
// of this user named as WriteFileAtomically names them for path. A write under way has such a
// file too, so this is only for a file whose every writer holds one lock, while it is held.
void RemoveLeftoverFiles(const std::filesystem::path& path);

}  // namespace k5w
