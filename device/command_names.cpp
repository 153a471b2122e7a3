/*
 * Turns a request's code and parameter byte into a readable name by a linear search of a constant
 * table, with formatted hex as the fallback.
 */
#include "command_names.h"

#include <cstdio>

#include "commands.h"

namespace k5w {

namespace {
struct NamedCommand {
  uint8_t code;
  const char* name;
};

constexpr NamedCommand kNames[] = {
    {command_code::kGetDongleInfo, "GetDongleInfo"},
    {command_code::kGetMouseInfo, "GetMouseInfo"},
    {command_code::kLinkCheck, "LinkCheck"},
    {command_code::kReadConfigBlock, "ReadConfigBlock"},
    {command_code::kFactoryReset, "FactoryReset"},
    {command_code::kWriteSensorSettings, "WriteSensorSettings"},
    {command_code::kWriteGeneralSettings, "WriteGeneralSettings"},
    {command_code::kWriteButtonMap, "WriteButtonMap"},
    {command_code::kPairDongle, "PairDongle"},
    {command_code::kPairDefault, "PairDefault"},
    {command_code::kGetPairData, "GetPairData"},
    {command_code::kGetBatteryLevel, "GetBatteryLevel"},
};
}  // namespace

std::string CommandName(uint8_t code, uint8_t param) {
  // The two link checks share their code and differ in the parameter byte.
  if (code == command_code::kLinkCheck && param == kLinkCheckAltParam) return "LinkCheckAlt";
  // The parameter plays no part from here on, so a link check with a parameter other than
  // kLinkCheckAltParam is named "LinkCheck".
  for (const NamedCommand& command : kNames) {
    if (command.code == code) return command.name;
  }
  // The fallback needs 13 bytes: ten for "command 0x", two hex digits and the terminating zero.
  char text[16];
  std::snprintf(text, sizeof text, "command 0x%02X", code);
  return text;
}

}  // namespace k5w
