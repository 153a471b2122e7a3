/*
 * Plays the notification service and the tray watcher on the session bus, through a named
 * connection and a thread of their own. Bus calls arrive as slots on that thread and are recorded
 * under a mutex, because tests read the records from another thread. Registration and removal are
 * also run there, with the caller blocked until they finish.
 */
#include "fake_desktop.h"

#include <QDBusMessage>
#include <QMetaObject>

namespace k5w::test {

namespace {
constexpr char kConnectionName[] = "k5w-fake-desktop";
constexpr char kNotificationService[] = "org.freedesktop.Notifications";
constexpr char kNotificationPath[] = "/org/freedesktop/Notifications";
constexpr char kWatcherService[] = "org.kde.StatusNotifierWatcher";
constexpr char kWatcherPath[] = "/StatusNotifierWatcher";
constexpr QDBusConnection::RegisterOptions kExport =
    QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties;

// Connecting again under the same name returns the open connection, so every caller shares its
// registrations.
QDBusConnection DesktopConnection() {
  return QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnectionName);
}
}  // namespace

std::vector<ReceivedNotice> FakeNotificationServer::Notices() const {
  const std::lock_guard lock(m_mutex);
  return m_notices;
}

void FakeNotificationServer::Clear() {
  const std::lock_guard lock(m_mutex);
  m_notices.clear();
}

// A replaced notice is appended like a new one, and the id is the count held: 1 for the first, and
// 1 again after Clear. An urgency sent as an int is recorded as -1.
uint FakeNotificationServer::Notify(const QString& appName, uint, const QString& appIcon,
                                    const QString& summary, const QString& body, const QStringList&,
                                    const QVariantMap& hints, int) {
  const std::lock_guard lock(m_mutex);
  // The protocol gives the urgency as a byte; a server takes no other type for it.
  const QVariant hint = hints.value("urgency");
  const int urgency = hint.typeId() == QMetaType::UChar ? hint.toInt() : -1;
  m_notices.push_back({appName, appIcon, summary, body, urgency});
  return static_cast<uint>(m_notices.size());
}

QStringList FakeNotificationServer::GetCapabilities() const {
  return {"body"};
}

void FakeNotificationServer::CloseNotification(uint) {}

QStringList FakeStatusNotifierWatcher::RegisteredStatusNotifierItems() const {
  const std::lock_guard lock(m_mutex);
  return m_items;
}

void FakeStatusNotifierWatcher::RegisterStatusNotifierItem(const QString& service) {
  const std::lock_guard lock(m_mutex);
  m_items << service;
}

void FakeStatusNotifierWatcher::RegisterStatusNotifierHost(const QString&) {}

// The objects must move before OnThread is used: a blocking call to an object of the calling
// thread would deadlock. The object is registered before the name, so whoever sees the service
// finds it ready.
FakeDesktop::FakeDesktop() {
  m_thread.start();
  m_notifications.moveToThread(&m_thread);
  m_watcher.moveToThread(&m_thread);
  OnThread([this] {
    QDBusConnection bus = DesktopConnection();
    bus.registerObject(kNotificationPath, &m_notifications, kExport);
    bus.registerService(kNotificationService);
  });
  AddWatcher();
}

FakeDesktop::~FakeDesktop() {
  // Must precede quit: once the event loop has ended, OnThread would wait forever.
  OnThread([] { QDBusConnection::disconnectFromBus(kConnectionName); });
  m_thread.quit();
  m_thread.wait();
}

void FakeDesktop::RemoveWatcher() {
  OnThread([] {
    QDBusConnection bus = DesktopConnection();
    bus.unregisterService(kWatcherService);
    bus.unregisterObject(kWatcherPath);
  });
}

void FakeDesktop::AddWatcher() {
  OnThread([this] {
    QDBusConnection bus = DesktopConnection();
    bus.registerObject(kWatcherPath, &m_watcher, kExport);
    bus.registerService(kWatcherService);
  });
}

void FakeDesktop::Sync() {
  // The blocking call uses the default session connection, so its reply follows the calls sent
  // earlier on that connection; GetCapabilities leaves the records untouched.
  QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
      kNotificationService, kNotificationPath, kNotificationService, "GetCapabilities"));
}

void FakeDesktop::OnThread(const std::function<void()>& work) {
  // The notification object only selects the thread, even for work on the watcher.
  QMetaObject::invokeMethod(&m_notifications, work, Qt::BlockingQueuedConnection);
}

}  // namespace k5w::test
