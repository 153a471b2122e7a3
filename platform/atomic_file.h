#pragma once

#include <filesystem>
#include <string_view>

#include "file_error.h"

namespace k5w {

// Checks, writing nothing that stays, that WriteFileAtomically could write path: it names a
// regular file or nothing yet, in a folder where this user may create files.
FileError CheckWritable(const std::filesystem::path& path);

// Replaces path with text, whole or not at all: the text goes to a new file of a unique name
// beside it, is synced to the disk and renamed over path, and the folder is synced. No other file
// is touched; on a failure the new file is removed and path is left as it was. Only a regular
// file is replaced: a folder, a device, a pipe or a symbolic link at path is refused.
FileError WriteFileAtomically(const std::filesystem::path& path, std::string_view text);

}  // namespace k5w
