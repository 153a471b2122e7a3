/*
 * Turns the text dump in kConfigBlockHex into a ConfigBlock for tests, filling it in reading order
 * and throwing if the dump is too short.
 */
#pragma once

#include <sstream>
#include <stdexcept>
#include <string>

#include "fixture_texts.h"
#include "settings_record.h"

namespace k5w::test {

// Parses tests/fixtures/config_block.hex: "offset: byte byte ..." lines, '#' comments.
inline ConfigBlock LoadBlockFixture() {
  ConfigBlock block{};
  std::istringstream lines{std::string(kConfigBlockHex)};
  std::string line;
  size_t at = 0;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    // Skips the offset. Without a colon, npos + 1 wraps to 0 and the whole line is read.
    std::istringstream fields(line.substr(line.find(':') + 1));
    unsigned value = 0;
    while (fields >> std::hex >> value && at < block.size())
      block[at++] = static_cast<uint8_t>(value);
  }
  if (at != block.size()) throw std::runtime_error("config_block.hex is not 1024 bytes");
  return block;
}

}  // namespace k5w::test
