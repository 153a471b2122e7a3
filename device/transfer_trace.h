#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "clock.h"
#include "commands.h"
#include "hid_backend.h"

namespace k5w {

enum class TraceDirection : uint8_t { kWrite, kRead, kInput };

// One transfer as a trace line: milliseconds since the trace began, the device ("wired",
// "receiver"), the direction, the length and the bytes in hex; a failed transfer ends with its
// error in words. The bytes of a failed read are the buffer as the read left it.
std::string TransferLine(Millis sinceStart, std::string_view device, TraceDirection direction,
                         std::span<const uint8_t> bytes, HidError error);

// An input interface whose read failed: it hands over no more reports, most often because the
// device went.
std::string InputEndLine(Millis sinceStart, std::string_view device);

// The record of the device traffic a user can attach to a bug report: every feature-report
// write and read (busy re-reads and retries included), every input report and every command's
// result, one line each, and nothing else. Time 0 is the clock's time at construction.
// Thread-safe: listener threads trace their input reports while commands run.
class TransferTrace {
 public:
  using LineSink = std::function<void(const std::string& line)>;

  explicit TransferTrace(LineSink sink);

  void Transfer(std::string_view device, TraceDirection direction, std::span<const uint8_t> bytes,
                HidError error);
  void InputEnded(std::string_view device);
  // A command's status, in words that say which transfer failed when one did.
  void Result(uint8_t code, uint8_t param, CommandStatus status);

 private:
  struct FeatureTransfer {
    std::string device;
    TraceDirection direction;
    HidError error;
  };

  Millis SinceStart() const;
  std::string ResultWords(CommandStatus status) const;

  LineSink sink_;
  Millis start_;
  std::mutex mutex_;
  // The last feature transfer since the last result: the one a failed command ended with.
  std::optional<FeatureTransfer> lastFeature_;
};

}  // namespace k5w
