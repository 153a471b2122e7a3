/*
 * Turns hotplug events, or notices posted by the program itself, into calls of one registered
 * function. The system source opens a monitor and lets a socket notifier trigger Drain; the posted
 * source goes through Qt's event queue instead.
 */
#include "hid_notification_source.h"

#include <QMetaObject>
#include <QSocketNotifier>

#include <filesystem>

namespace k5w {

namespace {
// udevd announces itself with this socket. Without it no udev events are sent, and the
// kernel's own events are all there is.
constexpr char kUdevControlSocket[] = "/run/udev/control";

HotplugMonitor::Source AvailableSource() {
  std::error_code error;
  // A failed check counts as no udev: with an error code given, exists() returns false rather than
  // throwing.
  return std::filesystem::exists(kUdevControlSocket, error) ? HotplugMonitor::Source::Udev
                                                            : HotplugMonitor::Source::Kernel;
}
}  // namespace

SystemNotificationSource::SystemNotificationSource() = default;
SystemNotificationSource::~SystemNotificationSource() = default;

bool SystemNotificationSource::Register(Deliver deliver) {
  m_monitor = HotplugMonitor::Open(AvailableSource());
  if (!m_monitor) return false;
  m_deliver = std::move(deliver);
  m_notifier = new QSocketNotifier(m_monitor->Fd(), QSocketNotifier::Read, this);
  connect(m_notifier, &QSocketNotifier::activated, this, &SystemNotificationSource::Drain);
  return true;
}

void SystemNotificationSource::Drain() {
  // Reads until nothing is left, since one activation may stand for several notices. After
  // Unregister they are still read, but dropped.
  while (std::optional<DeviceNotice> notice = m_monitor->Receive()) {
    if (m_deliver) m_deliver(*notice);
  }
}

bool PostedNotificationSource::Register(Deliver deliver) {
  m_deliver = std::move(deliver);
  return true;
}

void PostedNotificationSource::Post(const DeviceNotice& notice) {
  QMetaObject::invokeMethod(
      this,
      [this, notice] {
        // Looked up on delivery, so Unregister also silences notices already queued.
        if (m_deliver) m_deliver(notice);
      },
      Qt::QueuedConnection);
}

}  // namespace k5w
