#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "parse_result.h"

namespace k5w {

// Where the profile last applied is recorded, for every program of the tool to know it:
// $XDG_STATE_HOME/k5w-config/active-profile (~/.local/state/... without it), beside the
// profiles folder on Windows; nullopt where the environment names none of these.
std::optional<std::filesystem::path> ActiveProfilePath();

// The record is the profile's name and a line end. Whoever applied a profile well records it,
// replacing the record whole; a failed apply leaves the record as it was.
std::optional<InputError> RecordActiveProfile(const std::filesystem::path& path,
                                              std::string_view name);

// The profile last recorded; none without a record, or with one that holds no profile name.
std::optional<std::string> ReadActiveProfile(const std::filesystem::path& path);

}  // namespace k5w
