#include "device_event_pump.h"

#include "device_sequences.h"

namespace k5w {

DeviceEventPump::DeviceEventPump(DeviceSequences& sequences, Handler handler)
    : m_sequences(sequences), m_handler(std::move(handler)) {
  SetListenerEventSink([this](const DeviceEvent& event) { Post(event); });
}

DeviceEventPump::~DeviceEventPump() {
  // Once this returns no listener thread is inside Post, and none will enter it again.
  SetListenerEventSink(nullptr);
}

void DeviceEventPump::Post(const DeviceEvent& event) {
  m_sequences.PostInTurn([handler = m_handler, event] { handler(event); });
}

}  // namespace k5w
