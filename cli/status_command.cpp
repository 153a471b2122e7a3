#include "status_command.h"

#include <nlohmann/json.hpp>

#include "device_session.h"
#include "output_format.h"

namespace k5w::cli {

// Runs the window's whole status refresh, configuration read included, so that status succeeds
// exactly when the window would show the mouse as connected.
int StatusCommand::Execute(CommandContext& context, std::span<const std::string>) {
  DeviceSession session;
  if (DeviceError error = session.Open()) return Fail(context, error.message, kExitDeviceFailure);
  MouseStatus status;
  if (DeviceError error = session.ReadStatus(status)) {
    return Fail(context, error.message, kExitDeviceFailure);
  }
  if (context.json) {
    PrintJsonLine(context.out, StatusJson(status));
  } else {
    PrintStatus(context.out, status);
  }
  return kExitOk;
}

}  // namespace k5w::cli
