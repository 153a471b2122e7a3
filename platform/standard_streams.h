#pragma once

#include "file_error.h"

namespace k5w {

// Makes sure that standard input, output and error are open before the program opens anything
// else: a file opened while one of them is closed would get its number, and whatever the program
// prints there would go into that file (a lock file, a device node). A closed stream is taken by
// the null device opened the other way round, so that using it still fails as on a closed one.
// On a failure, why /dev/null could not be opened.
FileError GuardStandardStreams();

// What the program says then, before the cause.
inline constexpr char kCannotGuardStandardStreams[] =
    "cannot open /dev/null in place of a closed standard stream: ";

}  // namespace k5w
