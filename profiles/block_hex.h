#pragma once

#include <string>
#include <string_view>

#include "parse_result.h"
#include "settings_record.h"

namespace k5w {

// The block as a hex dump: 16 bytes a line after the offset, and the printable characters.
std::string HexDump(const ConfigBlock& block);

// The block as 2048 lower-case hexadecimal digits, and back (either case read).
std::string BlockToHex(const ConfigBlock& block);
Parsed<ConfigBlock> BlockFromHex(std::string_view hex);

}  // namespace k5w
