#include <QString>

#include "status_text.h"
#include "updater_dlg.h"

namespace k5w {

void CUpdaterDlg::ShowBattery(uint8_t level) {
  SetLabel(kBatteryLabel,
           QString::fromStdString(BatteryText(level, ConnectionState == Connection::Wired)));
  emit batteryChanged({ConnectionState, level});
}

void CUpdaterDlg::ClearBattery() {
  ClearLabel(kBatteryLabel);
  emit batteryChanged({});
}

}  // namespace k5w
