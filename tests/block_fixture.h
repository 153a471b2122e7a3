#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "settings_record.h"

namespace k5w::test {

// Reads tests/fixtures/config_block.hex: "offset: byte byte ..." lines, '#' comments.
inline ConfigBlock LoadBlockFixture() {
  ConfigBlock block{};
  std::ifstream file(std::string(K5W_FIXTURES) + "/config_block.hex");
  std::string line;
  size_t at = 0;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line.substr(line.find(':') + 1));
    unsigned value = 0;
    while (fields >> std::hex >> value && at < block.size())
      block[at++] = static_cast<uint8_t>(value);
  }
  if (at != block.size()) throw std::runtime_error("config_block.hex is not 1024 bytes");
  return block;
}

}  // namespace k5w::test
