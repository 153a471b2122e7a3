#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "factory_block.h"
#include "sim_types.h"

namespace k5w::sim {

struct MouseState {
  ConfigBlock block = FactoryBlock();
  uint8_t battery = 85;
  uint16_t firmware = 0x0103;
};

struct ReceiverState {
  uint16_t firmware = 0x0105;
  Behind behind = Behind::OurMouse;
  bool pairing = false;
};

// What a device answers to one 64-byte request: a 64-byte report 0xA1, or the 1041-byte
// report 0xA0 of the block read. Byte 1 is the status.
using Reply = std::vector<uint8_t>;

// The mouse on its cable, or behind the receiver reporting productId.
Reply HandleMouseRequest(MouseState& mouse, uint16_t productId, std::span<const uint8_t> request);

// The receiver answers link, version and pairing requests itself and passes the rest to the
// mouse behind it.
Reply HandleReceiverRequest(ReceiverState& receiver, MouseState& mouse,
                            std::span<const uint8_t> request);

}  // namespace k5w::sim
