// A configuration block as the mouse might send it: parse, compare and the three packers must
// take any bytes, and what they produce must say exactly what the block said.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "settings_record.h"

using namespace k5w;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ConfigBlock block{};
  std::copy_n(data, std::min(size, block.size()), block.begin());
  SettingsRecord record;
  ParseBlock(block, record);

  const CompareEncoding encoding = EncodeForCompare(record);
  for (size_t at = 0; at < 0x6F; ++at) {
    const uint8_t expected = at == 1 || at == 2 ? 0 : block[at];
    if (encoding[at] != expected) __builtin_trap();
  }
  const ButtonPayload buttons = PackButtonPayload(record);
  if (!std::equal(buttons.begin(), buttons.end(), block.begin() + 0x37)) __builtin_trap();
  const SensorPayload sensor = PackSensorPayload(record);
  if (sensor[6] != block[0x0E] || sensor[7] != block[0x0D]) __builtin_trap();
  if (!std::equal(sensor.begin() + 8, sensor.end(), block.begin() + 0x23)) __builtin_trap();
  const GeneralPayload general = PackGeneralPayload(record);
  if (general[1] != block[0x05] || general[9] != block[0x03]) __builtin_trap();

  ConfigBlock rewritten = block;
  WriteRecordToBlock(record, rewritten);
  if (rewritten != block) __builtin_trap();
  SettingsRecord again;
  ParseBlock(rewritten, again);
  if (EncodeForCompare(again) != encoding) __builtin_trap();
  return 0;
}
