// Backup files for restore: any text is either refused with a message or gives a block whose
// every setting lies within what set takes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "backup_file.h"
#include "setting_table.h"

using namespace k5w;
using namespace k5w::cli;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto parsed = ReadBackup(std::string_view(reinterpret_cast<const char*>(data), size));
  const auto* block = std::get_if<ConfigBlock>(&parsed);
  if (block == nullptr) {
    if (ErrorOf(parsed)->text.empty()) __builtin_trap();
    return 0;
  }
  SettingsRecord record;
  ParseBlock(*block, record);
  if (!SettingsOutOfRange(record).empty()) __builtin_trap();
  return 0;
}
