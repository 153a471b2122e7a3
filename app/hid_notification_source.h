#pragma once

#include <QObject>

#include <functional>
#include <memory>

#include "hotplug_monitor.h"

class QSocketNotifier;

namespace k5w {

// Where the main window hears of HID interfaces arriving and leaving.
class HidNotificationSource {
 public:
  using Deliver = std::function<void(const DeviceNotice&)>;

  virtual ~HidNotificationSource() = default;
  // From now on hands each notice to deliver on the user-interface thread; false when no
  // notices can be had.
  virtual bool Register(Deliver deliver) = 0;
  // From now on hands nothing on: the window that registered is going away.
  virtual void Unregister() = 0;
};

// The system's notices: hidraw nodes reported by the device manager, read whenever its socket
// becomes readable. Nothing polls and no timer runs.
class SystemNotificationSource final : public QObject, public HidNotificationSource {
  Q_OBJECT

 public:
  SystemNotificationSource();
  ~SystemNotificationSource() override;

  bool Register(Deliver deliver) override;
  void Unregister() override { m_deliver = nullptr; }

 private:
  void Drain();

  std::unique_ptr<HotplugMonitor> m_monitor;
  QSocketNotifier* m_notifier = nullptr;
  Deliver m_deliver;
};

// Notices that a program hands in (the simulated devices), delivered later on the
// user-interface thread just as the system's are.
class PostedNotificationSource final : public QObject, public HidNotificationSource {
  Q_OBJECT

 public:
  bool Register(Deliver deliver) override;
  void Unregister() override { m_deliver = nullptr; }
  void Post(const DeviceNotice& notice);

 private:
  Deliver m_deliver;
};

}  // namespace k5w
