#pragma once

#include <QIcon>

#include "battery_gauge.h"

namespace k5w {

// The tray icon for a gauge, drawn at the sizes panels ask for: a battery lying on its side,
// light with a dark rim so that it shows on light and dark panels alike.
QIcon BatteryIcon(const BatteryGauge& gauge);

}  // namespace k5w
