#include <QLabel>
#include <QString>

#include "status_text.h"
#include "updater_dlg.h"

namespace k5w {

// The state is taken where the level was read; the label and whoever follows the battery learn
// it together on the user-interface thread.
void CUpdaterDlg::ShowBattery(uint8_t level) {
  const BatteryState state{ConnectionState, level};
  const QString text =
      QString::fromStdString(BatteryText(level, state.connection == Connection::Wired));
  m_sequences.OnUi([this, text, state] {
    Label(kBatteryLabel)->setText(text);
    emit batteryChanged(state);
  });
}

void CUpdaterDlg::ClearBattery() {
  m_sequences.OnUi([this] {
    Label(kBatteryLabel)->clear();
    emit batteryChanged({});
  });
}

}  // namespace k5w
