/*
 * Opens a session with the device, reads its configuration block once and prints it, as a hex dump
 * or as JSON with the connection added. Either step's error ends the command with its message
 * before anything is printed.
 */
#include "dump_command.h"

#include <nlohmann/json.hpp>

#include "block_hex.h"
#include "device_session.h"
#include "output_format.h"
#include "status_text.h"

namespace k5w::cli {

int DumpCommand::Execute(CommandContext& context, std::span<const std::string>) {
  DeviceSession session;
  if (DeviceError error = session.Open()) return Fail(context, error.message, kExitDeviceFailure);
  ConfigBlock block{};
  if (DeviceError error = session.ReadBlock(block)) {
    return Fail(context, error.message, kExitDeviceFailure);
  }
  if (context.json) {
    PrintJsonLine(context.out, {{"connection", ConnectionText(session.connection())},
                                {"block", BlockToHex(block)}});
  } else {
    context.out << HexDump(block);
  }
  return kExitOk;
}

}  // namespace k5w::cli
