/*
 * Shows a configuration block as a dump for people to read, and converts it to and from the plain
 * hex text that backups carry.
 */
#include "block_hex.h"

#include "hex_text.h"

#include <cstdio>

namespace k5w {

namespace {
constexpr size_t kBytesPerLine = 16;
constexpr size_t kHalfLine = 8;

bool Printable(uint8_t byte) {
  return byte >= 0x20 && byte < 0x7F;
}
}  // namespace

std::string HexDump(const ConfigBlock& block) {
  std::string dump;
  for (size_t offset = 0; offset < block.size(); offset += kBytesPerLine) {
    char text[24];
    std::snprintf(text, sizeof text, "%04zx ", offset);
    dump += text;
    std::string characters;
    // Reads a full line without testing for the block's end, so the block size must be a multiple
    // of 16; 1024 bytes give 64 lines.
    for (size_t i = offset; i < offset + kBytesPerLine; ++i) {
      if (i - offset == kHalfLine) dump += ' ';
      std::snprintf(text, sizeof text, " %02x", block[i]);
      dump += text;
      characters += Printable(block[i]) ? static_cast<char>(block[i]) : '.';
    }
    dump += "  |" + characters + "|\n";
  }
  return dump;
}

std::string BlockToHex(const ConfigBlock& block) {
  return HexText(block);
}

Parsed<ConfigBlock> BlockFromHex(std::string_view hex) {
  // Tested before the length, whose message halves the digit count: 2049 digits would otherwise be
  // reported as 1024 bytes, not 1024.
  if (hex.size() % 2 != 0) return InputError{"the block has an odd number of hex digits"};
  if (hex.size() != kConfigBlockSize * 2) {
    return InputError{"the block is " + std::to_string(hex.size() / 2) + " bytes, not " +
                      std::to_string(kConfigBlockSize)};
  }
  ConfigBlock block{};
  // A count short of the whole block means that reading stopped early, and it tells roughly where.
  if (const size_t read = ReadHexText(hex, block); read != block.size()) {
    return InputError{"the block holds a character that is no hex digit near byte " +
                      std::to_string(read)};
  }
  return block;
}

}  // namespace k5w
