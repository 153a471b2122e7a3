#include "file_rename.h"

#include <windows.h>

#include "win_file_error.h"

namespace k5w {

// Without MOVEFILE_REPLACE_EXISTING the move fails on a name that is taken.
FileError RenameWithoutReplacing(const std::filesystem::path& from,
                                 const std::filesystem::path& to) {
  if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) {
    return WinFileError(GetLastError());
  }
  return {};
}

}  // namespace k5w
