/*
 * Has the mouse restore its factory settings over a fresh session, then reports it; failure to
 * open or to reset ends with the device-failure code.
 */
#include "reset_command.h"

#include <nlohmann/json.hpp>

#include "device_session.h"
#include "output_format.h"
#include "status_text.h"

namespace k5w::cli {

int ResetCommand::Execute(CommandContext& context, std::span<const std::string>) {
  DeviceSession session;
  if (DeviceError error = session.Open()) return Fail(context, error.message, kExitDeviceFailure);
  if (DeviceError error = session.FactoryReset()) {
    return Fail(context, error.message, kExitDeviceFailure);
  }
  // Reached only once FactoryReset has succeeded, so a failed reset leaves the flag alone.
  context.wrote = true;
  if (context.json) {
    PrintJsonLine(context.out,
                  {{"connection", ConnectionText(session.connection())}, {"factoryReset", true}});
  } else {
    context.out << "The mouse has restored its factory settings.\n";
  }
  return kExitOk;
}

}  // namespace k5w::cli
