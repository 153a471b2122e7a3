/*
 * Opens the device, reads its configuration block, parses it into a record and prints that as JSON
 * or text. A failure to open or read returns the device-failure exit code before any setting is
 * printed.
 */
#include "show_command.h"

#include <nlohmann/json.hpp>

#include "device_session.h"
#include "output_format.h"

namespace k5w::cli {

int ShowCommand::Execute(CommandContext& context, std::span<const std::string>) {
  DeviceSession session;
  if (DeviceError error = session.Open()) return Fail(context, error.message, kExitDeviceFailure);
  ConfigBlock block{};
  if (DeviceError error = session.ReadBlock(block)) {
    return Fail(context, error.message, kExitDeviceFailure);
  }
  SettingsRecord record;
  ParseBlock(block, record);
  if (context.json) {
    PrintJsonLine(context.out, SettingsJson(record, session.connection()));
  } else {
    PrintSettings(context.out, record, session.connection());
  }
  return kExitOk;
}

}  // namespace k5w::cli
