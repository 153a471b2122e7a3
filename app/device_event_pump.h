#pragma once

#include <functional>

#include "listener.h"

namespace k5w {

// Carries the listener's events to the window: each event is handed to handler on the listener's
// thread, in the order it was read; the handler queues it as device work of its own. While the
// pump exists it is the listener's event sink.
class DeviceEventPump {
 public:
  using Handler = std::function<void(const DeviceEvent&)>;

  explicit DeviceEventPump(Handler handler);
  ~DeviceEventPump();
  DeviceEventPump(const DeviceEventPump&) = delete;
  DeviceEventPump& operator=(const DeviceEventPump&) = delete;
};

}  // namespace k5w
