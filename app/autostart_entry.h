#pragma once

#include <filesystem>
#include <optional>

#include "file_error.h"

namespace k5w {

// The desktop's autostart entry that starts the tool in the tray when the user logs in:
// $XDG_CONFIG_HOME/autostart/k5w-config.desktop, with ~/.config where XDG_CONFIG_HOME is unset,
// empty or not absolute. Nothing when neither gives an absolute folder.
std::optional<std::filesystem::path> AutostartEntryPath();

// Whether the entry is there, whatever wrote it.
bool AutostartEntryExists();

// Writes the entry whole or not at all, making its folder where it is missing.
FileError WriteAutostartEntry();

// Removes the entry; one that is not there is no error.
FileError RemoveAutostartEntry();

}  // namespace k5w
