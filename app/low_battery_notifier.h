#pragma once

#include <QObject>

#include "battery_state.h"
#include "low_battery_notices.h"

namespace k5w {

class CUpdaterDlg;

// Tells the user through the desktop's notification service when the mouse's battery runs
// low, following the window's battery label.
class LowBatteryNotifier final : public QObject {
  Q_OBJECT

 public:
  explicit LowBatteryNotifier(CUpdaterDlg& window);

 private:
  void OnBattery(const BatteryState& state);

  LowBatteryNotices m_notices;
};

}  // namespace k5w
