#pragma once

#include <windows.h>

#include "file_error.h"

namespace k5w {

// A Windows error number as a FileError. The errors a user meets with files read as they do on
// Linux ("No such file or directory"), so that k5wctl says the same on both; others are named by
// their number.
FileError WinFileError(DWORD error);

}  // namespace k5w
