/*
 * Runs the device's commands as feature-report exchanges: claim the device, write a request, wait,
 * read the reply and return its status byte. Most commands only describe themselves in an Exchange
 * and go through RunAndCopy, which claims, calls Run, reports to the result hook and copies the
 * payload. ReadConfigBlockInto does the same with the larger block reply, while WriteButtonMap has
 * its own loop because it sends two numbered chunks. Callers get one status byte, and output is
 * copied out only on success.
 */
#include "commands.h"

#include <algorithm>
#include <span>

#include "byte_io.h"
#include "clock.h"
#include "device_claim.h"
#include "transport.h"

namespace k5w {

namespace {
// How one command is framed, timed and failed.
struct Exchange {
  uint8_t code;
  uint8_t param = 0;
  uint16_t settle;    // ms between write and read
  uint16_t busyBase;  // ms, for the transport's busy re-reads
  CommandStatus onWriteFailure;
  CommandStatus onReadFailure;
  bool settleAfterFailedWrite;  // some commands wait their settle time even when the write failed
};

constexpr CommandStatus kWriteFailed = 2;
constexpr CommandStatus kNoLink = 0xFF;
constexpr CommandStatus kReadFailed = 0;
// WriteButtonMap waits this long after reading each chunk's reply.
constexpr Millis kButtonMapChunkPause{100};
constexpr uint16_t kButtonMapBusyBase = 100;

CommandResultHook g_resultHook;

// Returns the status unchanged so that it can wrap a return value. A command refused for lack of a
// claim returns before reaching this.
CommandStatus Reported(uint8_t code, uint8_t param, CommandStatus status) {
  if (g_resultHook) g_resultHook(code, param, status);
  return status;
}

void Sleep(uint16_t ms) {
  GetClock().Sleep(Millis{ms});
}

// Bytes not set here stay zero. The payload must fit behind the 16-byte header, which leaves 48
// bytes of a 64-byte report.
Report BuildRequest(const Exchange& exchange, std::span<const uint8_t> payload) {
  Report request{};
  request[0] = kCommandReportId;
  request[1] = exchange.code;
  request[2] = exchange.param;
  request[kRequestLengthAt] = static_cast<uint8_t>(payload.size());
  std::ranges::copy(payload, request.begin() + kPayloadAt);
  return request;
}

// Write, settle, busy-aware read; the caller holds a claim of the device. reply is 64 or 1041
// bytes.
CommandStatus Run(const Exchange& exchange, std::span<const uint8_t> payload,
                  std::span<uint8_t> reply) {
  Report request = BuildRequest(exchange, payload);
  const bool written = WriteFeature(request);
  if (!written && !exchange.settleAfterFailedWrite) return exchange.onWriteFailure;
  Sleep(exchange.settle);
  // Reached after a failed write only when the exchange asks for the settle time anyway; there is
  // no reply to read then.
  if (!written) return exchange.onWriteFailure;
  std::ranges::fill(reply, 0);
  // The buffer's size selects the report to read, and its id has to be in the first byte before
  // the read.
  reply[0] = reply.size() == kBlockReportSize ? kBlockReportId : kCommandReportId;
  if (!ReadFeature(exchange.busyBase, reply)) return exchange.onReadFailure;
  // Any device status, including busy, is passed on as it came.
  return reply[1];
}

// Runs a command with a 64-byte reply and copies out.size() payload bytes on success.
CommandStatus RunAndCopy(const Exchange& exchange, std::span<const uint8_t> payload,
                         std::span<uint8_t> out) {
  const DeviceClaim claim;
  // Another program holds the device: nothing is written.
  if (!claim.Held()) return exchange.onWriteFailure;
  Report reply{};
  const CommandStatus status =
      Reported(exchange.code, exchange.param, Run(exchange, payload, reply));
  if (status == kStatusSuccess) {
    // On any other status out keeps its old contents, so callers must check the status before
    // using it.
    std::copy_n(reply.begin() + kPayloadAt, out.size(), out.begin());
  }
  return status;
}

// With an empty out the copy moves zero bytes and only the status remains.
CommandStatus RunPlain(const Exchange& exchange, std::span<const uint8_t> payload = {}) {
  return RunAndCopy(exchange, payload, {});
}
}  // namespace

// A failed write or a refused claim gives 0xFF here, while an unreadable reply gives 0.
CommandStatus LinkCheck() {
  return RunPlain(
      {command_code::kLinkCheck, kLinkCheckParam, 300, 300, kNoLink, kReadFailed, false});
}

CommandStatus LinkCheckAlt() {
  return RunPlain(
      {command_code::kLinkCheck, kLinkCheckAltParam, 300, 300, kNoLink, kReadFailed, false});
}

CommandStatus GetDongleInfo(InfoReply& out) {
  return RunAndCopy({command_code::kGetDongleInfo, 0, 150, 20, kWriteFailed, kReadFailed, true}, {},
                    out);
}

CommandStatus GetMouseInfo(InfoReply& out, uint16_t delay) {
  return RunAndCopy({command_code::kGetMouseInfo, 0, delay, 100, kWriteFailed, kReadFailed, true},
                    {}, out);
}

// The delay serves both as settle time and as base for the busy re-reads. The one-byte span makes
// level the whole output.
CommandStatus GetBatteryLevel(uint16_t delay, uint8_t& level) {
  return RunAndCopy(
      {command_code::kGetBatteryLevel, 0, delay, delay, kWriteFailed, kReadFailed, true}, {},
      std::span(&level, 1));
}

CommandStatus ReadConfigBlock(uint16_t delay) {
  const CommandStatus status = ReadConfigBlockInto(delay, g_configBlock);
  // Parsing waits for success, so after a failed read both g_configBlock and g_settings keep their
  // previous contents.
  if (status == kStatusSuccess) ParseConfigBlock(g_settings);
  return status;
}

CommandStatus ReadConfigBlockInto(uint16_t delay, ConfigBlock& block) {
  const DeviceClaim claim;
  if (!claim.Held()) return kWriteFailed;
  std::array<uint8_t, kBlockReportSize> reply{};
  // Both failure values are 2, so the caller cannot tell a failed write from a failed read.
  const Exchange exchange{
      command_code::kReadConfigBlock, 0, delay, 200, kWriteFailed, kWriteFailed, true};
  const CommandStatus status = Reported(exchange.code, exchange.param, Run(exchange, {}, reply));
  if (status != kStatusSuccess) return status;
  std::copy_n(reply.begin() + kPayloadAt, kConfigBlockSize, block.begin());
  return status;
}

CommandStatus WriteSensorSettings(const SettingsRecord& record, uint16_t delay) {
  return RunPlain({command_code::kWriteSensorSettings, kWriteParam, delay, 100, kWriteFailed,
                   kReadFailed, true},
                  PackSensorPayload(record));
}

CommandStatus WriteGeneralSettings(const SettingsRecord& record, uint16_t delay) {
  return RunPlain({command_code::kWriteGeneralSettings, kWriteParam, delay, 100, kWriteFailed,
                   kReadFailed, true},
                  PackGeneralPayload(record));
}

CommandStatus WriteButtonMap(const SettingsRecord& record, uint16_t delay) {
  ButtonMapChunkStatus chunks{};
  return WriteButtonMap(record, delay, chunks);
}

CommandStatus WriteButtonMap(const SettingsRecord& record, uint16_t delay,
                             ButtonMapChunkStatus& chunks) {
  // Preset to 2 so that every early return leaves the unsent chunks marked as not written.
  chunks.fill(kWriteFailed);
  // One claim for both chunks: no other program writes between them.
  const DeviceClaim claim;
  if (!claim.Held()) return kWriteFailed;
  const ButtonPayload packed = PackButtonPayload(record);
  constexpr size_t kChunkSize = kButtonPayloadSize / kButtonMapChunks;
  const Exchange exchange{command_code::kWriteButtonMap,
                          kWriteParam,
                          delay,
                          kButtonMapBusyBase,
                          kWriteFailed,
                          kReadFailed,
                          false};
  // Stays 0 unless at least one reply is read.
  CommandStatus result = kReadFailed;
  for (size_t chunk = 0; chunk < kButtonMapChunks; ++chunk) {
    Report request =
        BuildRequest(exchange, std::span(packed).subspan(chunk * kChunkSize, kChunkSize));
    // Chunks are numbered from 1 on the wire, while the loop and the status array count from 0.
    request[kRequestChunkAt] = static_cast<uint8_t>(chunk + 1);
    // One attempt only: a chunk is never repeated.
    const bool written = WriteFeatureOnce(request);
    Sleep(delay);
    // A failed write drops the remaining chunks and returns 2 even if the first chunk succeeded;
    // chunks then holds, for example, {1, 2}.
    if (!written) return Reported(exchange.code, exchange.param, kWriteFailed);
    Report reply{};
    reply[0] = kCommandReportId;
    const bool read = ReadFeature(kButtonMapBusyBase, reply);
    chunks[chunk] = read ? reply[1] : kReadFailed;
    // An unreadable reply does not replace an earlier status: if chunk 1 answers 1 and chunk 2
    // cannot be read, chunks is {1, 0} and the result is 1.
    if (read) result = reply[1];
    GetClock().Sleep(kButtonMapChunkPause);
  }
  // The hook gets one call for the whole write, not one per chunk.
  return Reported(exchange.code, exchange.param, result);
}

CommandStatus FactoryReset(uint16_t delay) {
  return RunPlain({command_code::kFactoryReset, 0, delay, 300, kNoLink, kReadFailed, false});
}

// Unlike the info reads, pairing skips the settle time after a failed write, and a failed read
// also gives 2.
CommandStatus PairDongle() {
  return RunPlain({command_code::kPairDongle, 0, 300, 50, kWriteFailed, kWriteFailed, false});
}

CommandStatus PairDefault() {
  return RunPlain({command_code::kPairDefault, 0, 300, 200, kWriteFailed, kWriteFailed, false});
}

CommandStatus GetPairData(PairData& out) {
  return RunAndCopy({command_code::kGetPairData, 0, 350, 200, kWriteFailed, kReadFailed, true}, {},
                    out);
}

CommandStatus CheckLink() {
  // This outer claim spans both checks. It is not tested here because each check makes and tests
  // its own claim, returning 0xFF if refused.
  const DeviceClaim claim;
  if (LinkCheck() == kStatusSuccess) return kStatusSuccess;
  // The first status is dropped: if LinkCheck gives 0 and LinkCheckAlt gives 0x08, the caller sees
  // 0x08.
  return LinkCheckAlt();
}

void SetCommandResultHook(CommandResultHook hook) {
  g_resultHook = std::move(hook);
}

CommandStatus CheckLinkThen(const std::function<CommandStatus()>& command) {
  const DeviceClaim claim;
  const CommandStatus link = CheckLink();
  // The command runs only after status 1. A returned failure may therefore come from either the
  // link check or the command.
  if (link != kStatusSuccess) return link;
  return command();
}

// Offsets here are reply positions minus the 16 header bytes, so reply byte 18 is index 2. The low
// byte comes first: 0x34, 0x12 reads as 0x1234.
uint16_t MouseProductId(const InfoReply& mouseInfo) {
  return GetU16(mouseInfo, 2);
}
uint16_t MouseFirmwareWord(const InfoReply& mouseInfo) {
  return GetU16(mouseInfo, 7);
}
uint16_t DongleFirmwareWord(const InfoReply& dongleInfo) {
  return GetU16(dongleInfo, 1);
}

}  // namespace k5w
