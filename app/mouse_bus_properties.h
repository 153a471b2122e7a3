#pragma once

#include <QString>
#include <QVariantMap>

#include "battery_state.h"

namespace k5w {

// The properties of the window's interface on the session bus.
inline constexpr char kConnectionProperty[] = "Connection";
inline constexpr char kBatteryLevelProperty[] = "BatteryLevel";
inline constexpr char kChargingProperty[] = "Charging";
inline constexpr char kMouseFirmwareProperty[] = "MouseFirmware";
inline constexpr char kReceiverFirmwareProperty[] = "ReceiverFirmware";

// What the window's info area shows, as its signals told it.
struct ShownMouseStatus {
  QString connectionLabel;
  BatteryState battery;
  QString mouseFirmware;
  QString receiverFirmware;
};

// The properties by name, each as the type the interface gives it: Connection "none", "wired"
// or "wireless"; BatteryLevel a percent, 0 without a connection; Charging; the two firmware
// versions, "" where none is shown.
QVariantMap MouseBusProperties(const ShownMouseStatus& shown);

// The properties of after whose values differ from those of before.
QVariantMap ChangedProperties(const QVariantMap& before, const QVariantMap& after);

}  // namespace k5w
