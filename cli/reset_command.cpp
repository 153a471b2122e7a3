#include "reset_command.h"

#include "device_session.h"

namespace k5w::cli {

int ResetCommand::Execute(CommandContext& context, std::span<const std::string>) {
  DeviceSession session;
  if (DeviceError error = session.Open()) return Fail(context, error.message, kExitDeviceFailure);
  if (DeviceError error = session.FactoryReset()) {
    return Fail(context, error.message, kExitDeviceFailure);
  }
  context.out << "The mouse has restored its factory settings.\n";
  return kExitOk;
}

}  // namespace k5w::cli
