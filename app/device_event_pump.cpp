#include "device_event_pump.h"

#include <QMetaObject>
#include <QObject>

namespace k5w {

DeviceEventPump::DeviceEventPump(QObject& receiver, Handler handler)
    : m_receiver(receiver), m_handler(std::move(handler)) {
  SetListenerEventSink([this](const DeviceEvent& event) { Post(event); });
}

DeviceEventPump::~DeviceEventPump() {
  // Once this returns no listener thread is inside Post, and none will enter it again.
  SetListenerEventSink(nullptr);
}

void DeviceEventPump::Post(const DeviceEvent& event) {
  // Events posted to one receiver are delivered in the order they were posted; a pending event
  // dies with its receiver.
  QMetaObject::invokeMethod(
      &m_receiver, [handler = m_handler, event] { handler(event); }, Qt::QueuedConnection);
}

}  // namespace k5w
