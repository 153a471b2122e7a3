/*
 * Patterns a whole block, then parses it, sets the defaults and writes the record back over it.
 */
#include "factory_block.h"

namespace k5w::sim {

ConfigBlock FactoryBlock() {
  ConfigBlock block{};
  // The cast wraps at 256: byte 36 gets 255, byte 37 gets 262 - 256 = 6.
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 7 + 3);
  SettingsRecord defaults;
  ParseBlock(block, defaults);  // keeps the pattern in preserved0F
  SetDefaultSettings(defaults);
  WriteRecordToBlock(defaults, block);
  return block;
}

}  // namespace k5w::sim
