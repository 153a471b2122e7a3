/*
 * Turns one request into one reply by switching on the command in byte 1, changing the passed-in
 * state on the way. A request to the receiver is answered from the receiver's own state or, in the
 * default case, handed to the mouse function, so both routes work on the same mouse settings. The
 * functions keep no state and take no lock; SimModel calls them with its mutex held and has
 * checked the request's size before.
 */
#include "device_model.h"

#include <algorithm>

#include "byte_io.h"
#include "commands.h"
#include "device_ids.h"
#include "transport.h"

namespace k5w::sim {

namespace {
namespace cmd = command_code;

// A button write brings half of kButtonPayloadSize; the request's byte at kRequestChunkAt tells
// ApplyButtonChunk which chunk it is.
constexpr size_t kButtonChunkBytes = kButtonPayloadSize / 2;

Reply NewReply(uint8_t status) {
  Reply reply(kReportSize, 0);
  reply[0] = kCommandReportId;
  reply[1] = status;
  return reply;
}

// subspan checks no bounds: the request must hold at least kPayloadAt + size bytes.
std::span<const uint8_t> Payload(std::span<const uint8_t> request, size_t size) {
  return request.subspan(kPayloadAt, size);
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
    // These get an empty success when the mouse is asked directly. The receiver has a case of its
    // own for each of them, so they do not reach this point through it.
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
      ApplySensorPayload(Payload(request, kSensorPayloadSize), mouse.block);
      return NewReply(kStatusSuccess);
    case cmd::kWriteGeneralSettings:
      ApplyGeneralPayload(Payload(request, kGeneralPayloadSize), mouse.block);
      return NewReply(kStatusSuccess);
    case cmd::kWriteButtonMap:
      ApplyButtonChunk(request[kRequestChunkAt], Payload(request, kButtonChunkBytes), mouse.block);
      return NewReply(kStatusSuccess);
    case cmd::kFactoryReset:
      // Replaces the settings block alone; battery and firmware keep their values.
      mouse.block = FactoryBlock();
      return NewReply(kStatusSuccess);
    default:
      return NewReply(kStatusUnknownCommand);
  }
}

Reply HandleReceiverRequest(ReceiverState& receiver, MouseState& mouse,
                            std::span<const uint8_t> request) {
  // With no mouse behind it the receiver still answers version and pairing requests; the link
  // check and whatever falls to the default case get kStatusNoMouse.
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
      // Fixed pair data, 0xC0 for i = 0 up to 0xCF for i = 15.
      for (size_t i = 0; i < 16; ++i) reply[kPayloadAt + i] = static_cast<uint8_t>(0xC0 + i);
      return reply;
    }
    default:
      if (!linked) return NewReply(kStatusNoMouse);
      // A foreign mouse differs in the product id it reports; its settings come from the same
      // MouseState.
      return HandleMouseRequest(
          mouse, receiver.behind == Behind::OurMouse ? kWiredProductId : kForeignProductId,
          request);
  }
}

}  // namespace k5w::sim
