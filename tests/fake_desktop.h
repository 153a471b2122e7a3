#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

#include <functional>
#include <mutex>
#include <vector>

namespace k5w::test {

// A notice as the notification service received it.
struct ReceivedNotice {
  QString appName;
  QString appIcon;
  QString summary;
  QString body;
  int urgency = -1;  // the "urgency" hint, -1 without one of the protocol's type
  bool operator==(const ReceivedNotice&) const = default;
};

// The desktop's notification service, keeping every notice it is sent.
class FakeNotificationServer final : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  std::vector<ReceivedNotice> Notices() const;
  void Clear();

 public slots:
  uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
              const QString& summary, const QString& body, const QStringList& actions,
              const QVariantMap& hints, int expireTimeout);
  QStringList GetCapabilities() const;
  void CloseNotification(uint id);

 private:
  mutable std::mutex m_mutex;
  std::vector<ReceivedNotice> m_notices;
};

// The panel's StatusNotifierWatcher, with a host registered, keeping the items that register.
class FakeStatusNotifierWatcher final : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
  Q_PROPERTY(bool IsStatusNotifierHostRegistered READ IsStatusNotifierHostRegistered)
  Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)
  Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ RegisteredStatusNotifierItems)

 public:
  bool IsStatusNotifierHostRegistered() const { return true; }
  int ProtocolVersion() const { return 0; }
  QStringList RegisteredStatusNotifierItems() const;

 public slots:
  void RegisterStatusNotifierItem(const QString& service);
  void RegisterStatusNotifierHost(const QString& service);

 private:
  mutable std::mutex m_mutex;
  QStringList m_items;
};

// A desktop on the session bus, served by a thread of its own so that the program under test can
// make blocking calls to it from the user-interface thread.
class FakeDesktop {
 public:
  FakeDesktop();
  ~FakeDesktop();
  FakeDesktop(const FakeDesktop&) = delete;
  FakeDesktop& operator=(const FakeDesktop&) = delete;

  // The panel goes away, and comes back: programs started meanwhile find no tray.
  void RemoveWatcher();
  void AddWatcher();

  // Answers once every call sent before it on the session bus has been handled.
  void Sync();

  FakeNotificationServer& Notifications() { return m_notifications; }
  FakeStatusNotifierWatcher& Watcher() { return m_watcher; }

 private:
  void OnThread(const std::function<void()>& work);

  QThread m_thread;
  FakeNotificationServer m_notifications;
  FakeStatusNotifierWatcher m_watcher;
};

}  // namespace k5w::test
