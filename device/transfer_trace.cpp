/*
 * Turns device traffic into fixed-column text lines and hands each one to the sink. Transfer,
 * InputEnded and Result take the mutex before they read the clock, so lines reach the sink whole
 * and in the order of their times. Transfer also remembers the latest feature write or read, from
 * which Result words a command's outcome. The sink runs with the mutex held, so it must not call
 * back into the same trace.
 */
#include "transfer_trace.h"

#include <cstdio>

#include "command_names.h"
#include "hex_text.h"
#include "hid_error_text.h"
#include "transport.h"

namespace k5w {

namespace {
// Stands in for the length column on lines without bytes, so that their text lines up with
// the bytes of the others.
constexpr char kNoLength[] = "       ";

const char* DirectionName(TraceDirection direction) {
  switch (direction) {
    case TraceDirection::kWrite:
      return "write";
    case TraceDirection::kRead:
      return "read";
    case TraceDirection::kInput:
      break;
  }
  return "input";
}

// Time, device and the word in the direction column, in columns that line up.
std::string LineStart(Millis sinceStart, std::string_view device, const char* what) {
  char text[96];
  // The precision comes from device.size() because a string_view need not end in a NUL. Names
  // shorter than 8 characters are padded; longer ones push the later columns right.
  std::snprintf(text, sizeof text, "%8lld ms  %-8.*s  %-6s",
                static_cast<long long>(sinceStart.count()), static_cast<int>(device.size()),
                device.data(), what);
  return text;
}
}  // namespace

std::string TransferLine(Millis sinceStart, std::string_view device, TraceDirection direction,
                         std::span<const uint8_t> bytes, HidError error) {
  char length[sizeof kNoLength];
  // Five digits and two spaces fill the same 7 characters as kNoLength: 64 bytes give "   64  ".
  std::snprintf(length, sizeof length, "%5zu  ", bytes.size());
  std::string line =
      LineStart(sinceStart, device, DirectionName(direction)) + length + HexText(bytes);
  if (error != hid_error::kOk) line += "  failed: " + HidErrorText(error);
  return line;
}

std::string InputEndLine(Millis sinceStart, std::string_view device) {
  return LineStart(sinceStart, device, DirectionName(TraceDirection::kInput)) + kNoLength +
         "ended: the read failed or the device went";
}

TransferTrace::TransferTrace(LineSink sink) : sink_(std::move(sink)), start_(GetClock().Now()) {}

Millis TransferTrace::SinceStart() const {
  return GetClock().Now() - start_;
}

void TransferTrace::Transfer(std::string_view device, TraceDirection direction,
                             std::span<const uint8_t> bytes, HidError error) {
  std::lock_guard lock(mutex_);
  // Input reports may arrive from a listener thread in the middle of a command, so they must not
  // replace the transfer that its result is explained by.
  if (direction != TraceDirection::kInput) {
    lastFeature_ = FeatureTransfer{std::string(device), direction, error};
  }
  sink_(TransferLine(SinceStart(), device, direction, bytes, error));
}

void TransferTrace::InputEnded(std::string_view device) {
  std::lock_guard lock(mutex_);
  sink_(InputEndLine(SinceStart(), device));
}

void TransferTrace::Result(uint8_t code, uint8_t param, CommandStatus status) {
  std::lock_guard lock(mutex_);
  char text[40];
  std::snprintf(text, sizeof text, ": status 0x%02X, ", status);
  const std::string device = lastFeature_ ? lastFeature_->device : "-";
  sink_(LineStart(SinceStart(), device, "result") + kNoLength + CommandName(code, param) + text +
        ResultWords(status));
  // Cleared only after ResultWords has used it. Otherwise a later command that makes no transfer
  // would be explained by this one's.
  lastFeature_.reset();
}

std::string TransferTrace::ResultWords(CommandStatus status) const {
  if (!lastFeature_) return "no device open";
  if (status == kStatusSuccess) return "done";
  // Checked before the busy status, so a failed last transfer is what the line names, whatever
  // status came with it.
  if (lastFeature_->error != hid_error::kOk) {
    const char* transfer = lastFeature_->direction == TraceDirection::kWrite ? "write" : "read";
    return std::string("the ") + transfer + " failed, " + HidErrorText(lastFeature_->error);
  }
  if (status == kStatusBusy) return "the device stayed busy";
  return "failed on the device";
}

}  // namespace k5w
