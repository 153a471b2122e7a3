/*
 * Turns a Windows error number into a FileError by way of the errno value with the same meaning,
 * or names the number itself where the table has no entry.
 */
#include "win_file_error.h"

#include <cerrno>
#include <string>

namespace k5w {

namespace {
int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY:
      return EINVAL;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    default:
      // None of the errno values above is 0, so 0 can stand for no match.
      return 0;
  }
}
}  // namespace

FileError WinFileError(DWORD error) {
  if (const int err = ErrnoOf(error); err != 0) return FileErrorOf(err);
  return {"Windows error " + std::to_string(error)};
}

}  // namespace k5w
