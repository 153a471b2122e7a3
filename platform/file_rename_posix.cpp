#include "file_rename.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

namespace k5w {

FileError RenameWithoutReplacing(const std::filesystem::path& from,
                                 const std::filesystem::path& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  if (errno != EINVAL) return FileErrorOf(errno);
  // A file system without the flag: a hard link fails as well on a name that is taken.
  if (link(from.c_str(), to.c_str()) != 0) return FileErrorOf(errno);
  if (unlink(from.c_str()) != 0) return FileErrorOf(errno);
  return {};
}

}  // namespace k5w
