#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <optional>

#include "battery_state.h"
#include "mouse_bus_properties.h"
#include "session_bus_names.h"

namespace k5w {

class CUpdaterDlg;

// The mouse as the window shows it, offered on the session bus: the connection, the battery and
// the firmware versions as read-only properties, whose changes go out as PropertiesChanged, and
// Refresh, which has the window read the mouse again. The window's signals are its only source:
// it never talks to the device. Lives on the user-interface thread.
class MouseBusObject final : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.k5w.config.Mouse")
  Q_PROPERTY(QString Connection READ ConnectionName)
  Q_PROPERTY(uchar BatteryLevel READ BatteryLevel)
  Q_PROPERTY(bool Charging READ Charging)
  Q_PROPERTY(QString MouseFirmware READ MouseFirmware)
  Q_PROPERTY(QString ReceiverFirmware READ ReceiverFirmware)

 public:
  // Taken: another program has the name, or another object the path on this connection.
  enum class Publication { Published, NoBus, Taken };

  explicit MouseBusObject(CUpdaterDlg& window);
  ~MouseBusObject() override;
  MouseBusObject(const MouseBusObject&) = delete;
  MouseBusObject& operator=(const MouseBusObject&) = delete;

  // Offers the object under the well-known name, unless the connection is down or the name is
  // another program's, which then keeps it.
  Publication Publish(const QDBusConnection& connection);
  // Publish on the user's session bus; a name taken is said on standard error, a missing bus
  // not at all.
  void PublishOnSessionBus();

  QString ConnectionName() const { return m_properties.value(kConnectionProperty).toString(); }
  uchar BatteryLevel() const { return m_properties.value(kBatteryLevelProperty).value<uchar>(); }
  bool Charging() const { return m_properties.value(kChargingProperty).toBool(); }
  QString MouseFirmware() const { return m_properties.value(kMouseFirmwareProperty).toString(); }
  QString ReceiverFirmware() const {
    return m_properties.value(kReceiverFirmwareProperty).toString();
  }

 public slots:
  // Returns at once; the values read follow as PropertiesChanged.
  Q_SCRIPTABLE void Refresh();

 private:
  void ShowLabel(int id, const QString& text);
  void ShowBattery(const BatteryState& state);
  void Update();

  CUpdaterDlg& m_window;
  ShownMouseStatus m_shown;
  QVariantMap m_properties;
  // Set while the object and the name are ours on it.
  std::optional<QDBusConnection> m_connection;
};

}  // namespace k5w
