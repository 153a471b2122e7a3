#pragma once

#include <string>
#include <string_view>

#include "parse_result.h"

namespace k5w {

// How a profile's name becomes a file name, in one place: the name as typed followed by ".json",
// in the profile folder. A name is refused, and never becomes a path, when it is empty or longer
// than kMaxProfileNameBytes bytes of UTF-8, is no valid UTF-8, holds a control character or one
// of  / \ : * ? " < > |  (which some systems keep out of file names), begins with a dot (hidden
// files, and the atomic writer's own new files), or ends with a dot or a blank (which Windows
// drops, so that two names would share one file).
inline constexpr size_t kMaxProfileNameBytes = 200;
inline constexpr std::string_view kProfileExtension = ".json";

// The file name of the profile, or why the name cannot be one.
Parsed<std::string> ProfileFileName(std::string_view name);

// The profile name of a file name in the folder, or why it is none.
Parsed<std::string> ProfileNameOfFile(std::string_view fileName);

}  // namespace k5w
