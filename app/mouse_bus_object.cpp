#include "mouse_bus_object.h"

#include <QDBusMessage>
#include <QStringList>

#include <iostream>

#include "updater_dlg.h"

namespace k5w {

namespace {
constexpr char kPropertiesInterface[] = "org.freedesktop.DBus.Properties";
constexpr char kPropertiesChanged[] = "PropertiesChanged";

QString Text(const char* text) {
  return QString::fromUtf8(text);
}
}  // namespace

MouseBusObject::MouseBusObject(CUpdaterDlg& window)
    : m_window(window), m_properties(MouseBusProperties(m_shown)) {
  connect(&m_window, &CUpdaterDlg::infoLabelChanged, this, &MouseBusObject::ShowLabel);
  connect(&m_window, &CUpdaterDlg::batteryChanged, this, &MouseBusObject::ShowBattery);
}

// The name is let go at once, for a program started next, not when the connection closes.
MouseBusObject::~MouseBusObject() {
  if (!m_connection) return;
  m_connection->unregisterService(Text(kBusName));
  m_connection->unregisterObject(Text(kBusObjectPath));
}

MouseBusObject::Publication MouseBusObject::Publish(const QDBusConnection& connection) {
  if (!connection.isConnected()) return Publication::NoBus;
  QDBusConnection bus = connection;
  // The object is in place before the name that leads to it.
  if (!bus.registerObject(
          Text(kBusObjectPath), this,
          QDBusConnection::ExportScriptableProperties | QDBusConnection::ExportScriptableSlots)) {
    return Publication::Taken;
  }
  // Neither queued for the name nor taking it over: the program that has it keeps it.
  if (!bus.registerService(Text(kBusName))) {
    bus.unregisterObject(Text(kBusObjectPath));
    return Publication::Taken;
  }
  m_connection = bus;
  return Publication::Published;
}

void MouseBusObject::PublishOnSessionBus() {
  if (Publish(QDBusConnection::sessionBus()) != Publication::Taken) return;
  std::cerr << "k5w-config: another program has " << kBusName
            << " on the session bus; the mouse is not offered there\n";
}

void MouseBusObject::Refresh() {
  m_window.RequestStatusRead();
}

void MouseBusObject::ShowLabel(int id, const QString& text) {
  switch (id) {
    case kConnectionLabel:
      m_shown.connectionLabel = text;
      break;
    case kMouseVersionLabel:
      m_shown.mouseFirmware = text;
      break;
    case kDongleVersionLabel:
      m_shown.receiverFirmware = text;
      break;
    default:
      return;
  }
  Update();
}

void MouseBusObject::ShowBattery(const BatteryState& state) {
  m_shown.battery = state;
  Update();
}

// Qt announces no property changes of its own: the signal is sent here, with exactly the
// properties whose values changed.
void MouseBusObject::Update() {
  const QVariantMap properties = MouseBusProperties(m_shown);
  const QVariantMap changed = ChangedProperties(m_properties, properties);
  m_properties = properties;
  if (changed.isEmpty() || !m_connection) return;
  QDBusMessage signal = QDBusMessage::createSignal(
      Text(kBusObjectPath), Text(kPropertiesInterface), Text(kPropertiesChanged));
  signal << Text(kMouseInterface) << changed << QStringList();
  // A bus that has gone away loses the signal; the window goes on without it.
  static_cast<void>(m_connection->send(signal));
}

}  // namespace k5w
