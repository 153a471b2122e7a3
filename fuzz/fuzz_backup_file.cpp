// Backup files for restore: any text is either refused with a message or gives a block whose
// every setting lies within what set takes; a text with a NUL byte anywhere, or anything but
// white space after the backup's closing brace, is refused.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "backup_file.h"
#include "setting_table.h"

using namespace k5w;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parsed = ReadBackup(text);
  const auto* block = std::get_if<ConfigBlock>(&parsed);
  if (block == nullptr) {
    if (ErrorOf(parsed)->text.empty()) __builtin_trap();
    return 0;
  }
  if (text.find('\0') != std::string_view::npos) __builtin_trap();
  const size_t last = text.find_last_not_of(" \t\r\n");
  if (last == std::string_view::npos || text[last] != '}') __builtin_trap();
  SettingsRecord record;
  ParseBlock(*block, record);
  if (!SettingsOutOfRange(record).empty()) __builtin_trap();
  return 0;
}
