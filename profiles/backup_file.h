#pragma once

#include <string>
#include <string_view>

#include "mouse_status.h"
#include "parse_result.h"
#include "settings_record.h"

namespace k5w {

// The backup file: a JSON object naming its format and version, the firmware versions of the
// devices it was read from, and the configuration block as hexadecimal text.
inline constexpr std::string_view kBackupFormat = "k5wctl-backup";
inline constexpr int kBackupVersion = 1;

std::string FormatBackup(const MouseStatus& status);

// Reads a backup and checks all of it: its format and version, a block of exactly 1024 bytes,
// and every setting in the block within the values set takes.
Parsed<ConfigBlock> ReadBackup(std::string_view text);

}  // namespace k5w
