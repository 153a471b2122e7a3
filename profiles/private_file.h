#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "parse_result.h"

namespace k5w {

// Makes folder and each missing folder above it, private to the user (0700); a folder the user
// had is left as it is.
std::optional<InputError> MakePrivateFolders(const std::filesystem::path& folder);

// Writes text as the file at path with the atomic writer, making its folders as above; the file
// is readable by the user alone (0600) from the moment it is made. The error holds the system's words.
std::optional<InputError> WritePrivateFile(const std::filesystem::path& path,
                                           std::string_view text);

// The last part of a path as UTF-8, for messages.
std::string Utf8Name(const std::filesystem::path& path);

}  // namespace k5w
