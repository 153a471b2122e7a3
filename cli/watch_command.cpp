#include "watch_command.h"

#include <atomic>
#include <mutex>
#include <nlohmann/json.hpp>

#include "clock.h"
#include "device_session.h"
#include "listener.h"
#include "output_format.h"
#include "status_text.h"
#include "stop_signals.h"

namespace k5w::cli {

namespace {
// How often the watch looks whether it was interrupted or the device went; the reports
// themselves are printed as they arrive.
constexpr Millis kWatchPoll{50};
}  // namespace

// Prints every report the listener reads, until interrupted (exit 0), until the device goes
// and the listener thread ends (exit 1) or until a report cannot be printed (exit 2).
int WatchCommand::Execute(CommandContext& context, std::span<const std::string>) {
  DeviceSession session;
  if (DeviceError error = session.Open()) return Fail(context, error.message, kExitDeviceFailure);
  const std::atomic<bool>& stop =
      context.stopRequested != nullptr ? *context.stopRequested : CatchStopSignals();
  const Connection connection = session.connection();
  std::atomic<bool> outputFailed = false;
  SetListenerEventSink([&context, &outputFailed, connection](const DeviceEvent& event) {
    if (context.json) {
      PrintJsonLine(context.out, EventJson(event, connection));
    } else {
      context.out << EventText(event, connection) << std::endl;
    }
    if (!context.out) outputFailed = true;
  });
  if (StartListener() != kListenerStarted) {
    SetListenerEventSink(nullptr);
    return Fail(context,
                "cannot open the event interface of the " + ConnectionText(connection) + " device.",
                kExitDeviceFailure);
  }
  context.err << "Watching the reports (" << ConnectionText(connection) << "); Ctrl+C stops."
              << std::endl;
  while (!stop && !outputFailed && ListenerThreadCount() > 0) GetClock().Sleep(kWatchPoll);
  // Once the sink is cleared no report is printed any more: the hand-over runs under one lock.
  SetListenerEventSink(nullptr);
  RetireListener();
  if (stop) return kExitOk;
  // No report would arrive any more; k5wctl's runner says why.
  if (outputFailed) return kExitBadInput;
  return Fail(context, "the device is gone.", kExitDeviceFailure);
}

}  // namespace k5w::cli
