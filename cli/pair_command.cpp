#include "pair_command.h"

#include <nlohmann/json.hpp>

#include "commands.h"
#include "device_session.h"
#include "output_format.h"
#include "transport.h"

namespace k5w::cli {

namespace {
constexpr const char* kPairingInstruction = "Hold LMB, RMB and MMB for 3 seconds";
}  // namespace

// As the window's "Pair Dongle": the receiver is opened whatever else is plugged in, and the
// pairing command goes out only when the link check passes.
int PairCommand::Execute(CommandContext& context, std::span<const std::string>) {
  if (DeviceError error = OpenReceiver()) return Fail(context, error.message, kExitDeviceFailure);
  const DeviceClaim claim;
  if (DeviceError error = HeldError(claim)) return Fail(context, error.message, kExitDeviceFailure);
  const CommandStatus link = CheckLink();
  if (link != kStatusSuccess) {
    return Fail(context,
                "The receiver's link check failed (" +
                    CommandFailure(kReceiver, "LinkCheckAlt", link) +
                    "); the pairing command was not sent.",
                kExitDeviceFailure);
  }
  const CommandStatus pair = PairDongle();
  if (pair != kStatusSuccess) {
    return Fail(context, CommandFailure(kReceiver, "PairDongle", pair) + ".", kExitDeviceFailure);
  }
  context.wrote = true;
  if (context.json) {
    PrintJsonLine(context.out, {{"pairing", true}, {"instruction", kPairingInstruction}});
  } else {
    context.out << kPairingInstruction << '\n';
  }
  return kExitOk;
}

}  // namespace k5w::cli
