#include "mouse_bus_properties.h"

#include <QVariant>

#include "info_texts.h"

namespace k5w {

namespace {
constexpr char kNoConnection[] = "none";

struct ConnectionName {
  const char* label;
  const char* name;
};
// Any other text of the connection label ("N/A", or none yet) means no connection.
constexpr ConnectionName kConnectionNames[] = {
    {kWiredText, "wired"},
    {kWirelessText, "wireless"},
};

QString ConnectionOf(const QString& label) {
  for (const ConnectionName& entry : kConnectionNames) {
    if (label == QString::fromUtf8(entry.label)) return QString::fromUtf8(entry.name);
  }
  return QString::fromUtf8(kNoConnection);
}
}  // namespace

QVariantMap MouseBusProperties(const ShownMouseStatus& shown) {
  const QString connection = ConnectionOf(shown.connectionLabel);
  // A level left beside "N/A" by a read that failed half-way is not the mouse's any more.
  const bool connected =
      connection != QString::fromUtf8(kNoConnection) && shown.battery.Connected();
  const uchar level = connected ? shown.battery.Percent() : 0;
  return {
      {kConnectionProperty, connection},
      {kBatteryLevelProperty, QVariant::fromValue(level)},
      {kChargingProperty, connected && shown.battery.Charging()},
      {kMouseFirmwareProperty, shown.mouseFirmware},
      {kReceiverFirmwareProperty, shown.receiverFirmware},
  };
}

QVariantMap ChangedProperties(const QVariantMap& before, const QVariantMap& after) {
  QVariantMap changed;
  for (auto it = after.cbegin(); it != after.cend(); ++it) {
    if (before.value(it.key()) != it.value()) changed.insert(it.key(), it.value());
  }
  return changed;
}

}  // namespace k5w
