#pragma once

#include <functional>

#include "listener.h"

namespace k5w {

class DeviceSequences;

// Carries the listener's events from its thread to the user-interface thread: each event is
// handed to handler there in its turn among the window's device work, in the order it was read.
// While the pump exists it is the listener's event sink.
class DeviceEventPump {
 public:
  using Handler = std::function<void(const DeviceEvent&)>;

  DeviceEventPump(DeviceSequences& sequences, Handler handler);
  ~DeviceEventPump();
  DeviceEventPump(const DeviceEventPump&) = delete;
  DeviceEventPump& operator=(const DeviceEventPump&) = delete;

 private:
  void Post(const DeviceEvent& event);

  DeviceSequences& m_sequences;
  Handler m_handler;
};

}  // namespace k5w
