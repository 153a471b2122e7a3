#pragma once

#include <functional>

#include "listener.h"

class QObject;

namespace k5w {

// Carries the listener's events from its thread to the user-interface thread: each event is
// posted to the receiver's thread and handed to handler there, in the order it was read.
// While the pump exists it is the listener's event sink.
class DeviceEventPump {
 public:
  using Handler = std::function<void(const DeviceEvent&)>;

  DeviceEventPump(QObject& receiver, Handler handler);
  ~DeviceEventPump();
  DeviceEventPump(const DeviceEventPump&) = delete;
  DeviceEventPump& operator=(const DeviceEventPump&) = delete;

 private:
  void Post(const DeviceEvent& event);

  QObject& m_receiver;
  Handler m_handler;
};

}  // namespace k5w
