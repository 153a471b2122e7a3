#include "device_model.h"

#include <algorithm>

#include "byte_io.h"
#include "commands.h"
#include "device_ids.h"
#include "transport.h"

namespace k5w::sim {

namespace {
namespace cmd = command_code;

// Block positions the writes touch.
constexpr size_t kDeepSleepAt = 0x03;
constexpr size_t kPowerSavingAt = 0x04;
constexpr size_t kPollingRateAt = 0x05;
constexpr size_t kFilterFlagsAt = 0x06;
constexpr size_t kSensorFieldsAt = 0x07;  // preserved07, LED, LOD, angle snapping, ripple
constexpr size_t kMotionSyncAt = 0x0C;
constexpr size_t kPreserved0DAt = 0x0D;
constexpr size_t kLevelCountAt = 0x0E;
constexpr size_t kLevelsAt = 0x23;
constexpr size_t kButtonsAt = 0x37;
constexpr size_t kButtonBytes = 7;
constexpr size_t kClickFilterInSlot = 6;
constexpr size_t kButtonChunkBytes = 28;

Reply NewReply(uint8_t status) {
  Reply reply(kReportSize, 0);
  reply[0] = kCommandReportId;
  reply[1] = status;
  return reply;
}

std::span<const uint8_t> Payload(std::span<const uint8_t> request, size_t size) {
  return request.subspan(kPayloadAt, size);
}

void ApplySensor(ConfigBlock& block, std::span<const uint8_t> p) {
  std::copy_n(p.begin(), 5, block.begin() + kSensorFieldsAt);
  block[kLevelCountAt] = p[6];
  block[kPreserved0DAt] = p[7];
  std::copy_n(p.begin() + 8, 20, block.begin() + kLevelsAt);
}

void ApplyGeneral(ConfigBlock& block, std::span<const uint8_t> p) {
  block[kMotionSyncAt] = p[0];
  block[kPollingRateAt] = p[1];
  block[kFilterFlagsAt] = p[2];
  block[kPowerSavingAt] = p[3];
  for (size_t slot = 0; slot < 5; ++slot) {
    block[kButtonsAt + slot * kButtonBytes + kClickFilterInSlot] = p[4 + slot];
  }
  block[kDeepSleepAt] = p[9];
}

void ApplyButtons(ConfigBlock& block, uint8_t chunk, std::span<const uint8_t> p) {
  const size_t at = kButtonsAt + (chunk == 2 ? kButtonChunkBytes : 0);
  std::ranges::copy(p, block.begin() + at);
}

Reply BlockReply(const ConfigBlock& block) {
  Reply reply(kBlockReportSize, 0);
  reply[0] = kBlockReportId;
  reply[1] = kStatusSuccess;
  std::ranges::copy(block, reply.begin() + kPayloadAt);
  return reply;
}

Reply MouseInfoReply(const MouseState& mouse, uint16_t productId) {
  Reply reply = NewReply(kStatusSuccess);
  reply[kPayloadAt] = 0x01;  // device class: mouse
  PutU16(reply, 18, productId);
  PutU16(reply, 23, mouse.firmware);
  return reply;
}
}  // namespace

Reply HandleMouseRequest(MouseState& mouse, uint16_t productId, std::span<const uint8_t> request) {
  switch (request[1]) {
    case cmd::kLinkCheck:
    case cmd::kPairDongle:
    case cmd::kPairDefault:
    case cmd::kGetPairData:
    case cmd::kGetDongleInfo:
      return NewReply(kStatusSuccess);
    case cmd::kGetMouseInfo:
      return MouseInfoReply(mouse, productId);
    case cmd::kGetBatteryLevel: {
      Reply reply = NewReply(kStatusSuccess);
      reply[kPayloadAt] = mouse.battery;
      return reply;
    }
    case cmd::kReadConfigBlock:
      return BlockReply(mouse.block);
    case cmd::kWriteSensorSettings:
      ApplySensor(mouse.block, Payload(request, kSensorPayloadSize));
      return NewReply(kStatusSuccess);
    case cmd::kWriteGeneralSettings:
      ApplyGeneral(mouse.block, Payload(request, kGeneralPayloadSize));
      return NewReply(kStatusSuccess);
    case cmd::kWriteButtonMap:
      ApplyButtons(mouse.block, request[kRequestChunkAt], Payload(request, kButtonChunkBytes));
      return NewReply(kStatusSuccess);
    case cmd::kFactoryReset:
      mouse.block = FactoryBlock();
      return NewReply(kStatusSuccess);
    default:
      return NewReply(kStatusUnknownCommand);
  }
}

Reply HandleReceiverRequest(ReceiverState& receiver, MouseState& mouse,
                            std::span<const uint8_t> request) {
  const bool linked = receiver.behind != Behind::None;
  switch (request[1]) {
    case cmd::kLinkCheck:
      return NewReply(linked ? kStatusSuccess : kStatusNoMouse);
    case cmd::kGetDongleInfo: {
      Reply reply = NewReply(kStatusSuccess);
      PutU16(reply, 17, receiver.firmware);
      return reply;
    }
    case cmd::kPairDongle:
      receiver.pairing = true;
      return NewReply(kStatusSuccess);
    case cmd::kPairDefault:
      return NewReply(kStatusSuccess);
    case cmd::kGetPairData: {
      Reply reply = NewReply(kStatusSuccess);
      for (size_t i = 0; i < 16; ++i) reply[kPayloadAt + i] = static_cast<uint8_t>(0xC0 + i);
      return reply;
    }
    default:
      if (!linked) return NewReply(kStatusNoMouse);
      return HandleMouseRequest(
          mouse, receiver.behind == Behind::OurMouse ? kWiredProductId : kForeignProductId,
          request);
  }
}

}  // namespace k5w::sim
