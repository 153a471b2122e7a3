#pragma once

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

#include "battery_state.h"
#include "low_battery_notifier.h"

class QAction;
class QActionGroup;

namespace k5w {

class CUpdaterDlg;

// The tool in the system tray: an icon that shows the mouse's battery as the window's info area
// last did, a click that opens the window, a menu, and the low-battery notices. The window, which
// keeps following the devices while hidden, is the tray's only source: the tray itself never
// talks to the device.
class BatteryTray final : public QObject {
  Q_OBJECT

 public:
  explicit BatteryTray(CUpdaterDlg& window);

  // Whether the desktop offers a tray: a StatusNotifierItem host over D-Bus, or an X11 tray.
  static bool Available();

 private:
  void BuildMenu();
  // The radio items of the profiles, built anew from the folder each time it may have changed.
  void FillProfilesMenu();
  void ShowBattery(const BatteryState& state);
  void OnActivated(QSystemTrayIcon::ActivationReason reason);
  void OpenWindow();
  void OpenPairingPage();
  void SetStartWithDesktop(bool start);

  CUpdaterDlg& m_window;
  LowBatteryNotifier m_notifier;
  QMenu m_menu;
  QMenu m_profilesMenu;
  // Makes the profiles' items radio items, one checked at most.
  QActionGroup* m_profileItems = nullptr;
  QAction* m_startWithDesktop = nullptr;
  QSystemTrayIcon m_icon;
};

}  // namespace k5w
