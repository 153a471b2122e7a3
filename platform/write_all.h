#pragma once

#include <string_view>

#include "file_error.h"

namespace k5w {

// Writes the whole text to a descriptor, going on after short writes and interrupted ones.
FileError WriteAll(int fd, std::string_view text);

}  // namespace k5w
