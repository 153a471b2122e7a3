#include "device_event_pump.h"

#include <utility>

namespace k5w {

DeviceEventPump::DeviceEventPump(Handler handler) {
  SetListenerEventSink(std::move(handler));
}

DeviceEventPump::~DeviceEventPump() {
  // Once this returns no listener thread is inside the handler, and none will enter it again.
  SetListenerEventSink(nullptr);
}

}  // namespace k5w
