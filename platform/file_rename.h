#pragma once

#include <filesystem>

#include "file_error.h"

namespace k5w {

// Gives a file a new name in the same folder, refusing ("File exists") when the new name is
// taken, however shortly before: the check and the rename are one step of the file system.
FileError RenameWithoutReplacing(const std::filesystem::path& from,
                                 const std::filesystem::path& to);

}  // namespace k5w
