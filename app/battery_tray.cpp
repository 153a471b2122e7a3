#include "battery_tray.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>

#include <optional>
#include <string>

#include "autostart_entry.h"
#include "battery_icon.h"
#include "message_box.h"
#include "profile_switching.h"
#include "tray_texts.h"
#include "updater_dlg.h"

namespace k5w {

namespace {
constexpr char kPairItem[] = "Pair…";
constexpr char kStartWithDesktopItem[] = "Start with the desktop";
constexpr char kQuitItem[] = "Quit";

QString Text(const char* text) {
  return QString::fromUtf8(text);
}

// "Could not add the autostart entry /home/u/.config/autostart/k5w-config.desktop: Permission
// denied"
QString AutostartFailure(bool start, const FileError& error) {
  std::string text =
      start ? "Could not add the autostart entry" : "Could not remove the autostart entry";
  if (const std::optional<std::filesystem::path> path = AutostartEntryPath()) {
    // Appended piece by piece: GCC 12 at -O3 takes `" " + string` for an overlapping copy.
    text.append(" ").append(path->string());
  }
  return QString::fromStdString(text.append(": ").append(error.cause));
}
}  // namespace

BatteryTray::BatteryTray(CUpdaterDlg& window) : m_window(window), m_notifier(window) {
  // The program lives on in the tray when its window is closed.
  QApplication::setQuitOnLastWindowClosed(false);
  m_window.SetInTray(true);
  BuildMenu();
  m_icon.setContextMenu(&m_menu);
  connect(&m_icon, &QSystemTrayIcon::activated, this, &BatteryTray::OnActivated);
  connect(&m_window, &CUpdaterDlg::batteryChanged, this, &BatteryTray::ShowBattery);
  connect(&m_window, &CUpdaterDlg::windowRequested, this, &BatteryTray::OpenWindow);
  ShowBattery({});
  m_icon.show();
}

bool BatteryTray::Available() {
  return QSystemTrayIcon::isSystemTrayAvailable();
}

void BatteryTray::BuildMenu() {
  connect(m_menu.addAction(Text(kToolName)), &QAction::triggered, this, &BatteryTray::OpenWindow);
  connect(m_menu.addAction(Text(kPairItem)), &QAction::triggered, this,
          &BatteryTray::OpenPairingPage);
  m_profilesMenu.setTitle(Text(kProfilesMenu));
  m_menu.addMenu(&m_profilesMenu);
  FillProfilesMenu();
  connect(&m_window.Profiles(), &ProfileSwitching::profilesChanged, this,
          &BatteryTray::FillProfilesMenu);
  m_menu.addSeparator();
  m_startWithDesktop = m_menu.addAction(Text(kStartWithDesktopItem));
  m_startWithDesktop->setCheckable(true);
  connect(m_startWithDesktop, &QAction::triggered, this, &BatteryTray::SetStartWithDesktop);
  m_menu.addSeparator();
  connect(m_menu.addAction(Text(kQuitItem)), &QAction::triggered, &m_window,
          &CUpdaterDlg::PostQuitMessage);
  // The entry may have been removed or added by hand since the menu was last open.
  connect(&m_menu, &QMenu::aboutToShow, this, [this] {
    m_startWithDesktop->setChecked(AutostartEntryExists());
    FillProfilesMenu();
  });
  m_startWithDesktop->setChecked(AutostartEntryExists());
}

// The folder may have been changed by hand or by k5wctl since the menu was last open. An item is
// checked when it is triggered; the list after the switch shows what the mouse took.
void BatteryTray::FillProfilesMenu() {
  m_profilesMenu.clear();
  delete m_profileItems;
  m_profileItems = new QActionGroup(&m_profilesMenu);
  const ProfileList list = m_window.Profiles().List();
  for (const ListedProfile& profile : list.profiles) {
    QAction* item = m_profilesMenu.addAction(QString::fromStdString(
        ProfileItemText(profile.name.toStdString(), profile.fault.toStdString())));
    item->setCheckable(true);
    item->setChecked(profile.onMouse);
    item->setEnabled(profile.fault.isEmpty());
    m_profileItems->addAction(item);
    connect(item, &QAction::triggered, this,
            [this, name = profile.name] { m_window.Profiles().Apply(name); });
  }
  if (!list.error.isEmpty()) m_profilesMenu.addAction(list.error)->setEnabled(false);
  m_profilesMenu.addSeparator();
  connect(m_profilesMenu.addAction(Text(kSaveProfileItem)), &QAction::triggered, this,
          [this] { m_window.Profiles().AskAndSave(m_window.isVisible() ? &m_window : nullptr); });
  connect(m_profilesMenu.addAction(Text(kEditProfilesItem)), &QAction::triggered, &m_window,
          &CUpdaterDlg::OpenProfilesDialog);
}

void BatteryTray::ShowBattery(const BatteryState& state) {
  m_icon.setIcon(BatteryIcon(GaugeOf(state)));
  m_icon.setToolTip(QString::fromStdString(TrayToolTip(state)));
}

void BatteryTray::OnActivated(QSystemTrayIcon::ActivationReason reason) {
  if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) OpenWindow();
}

void BatteryTray::OpenWindow() {
  m_window.setWindowState(m_window.windowState() & ~Qt::WindowMinimized);
  m_window.show();
  m_window.raise();
  m_window.activateWindow();
}

void BatteryTray::OpenPairingPage() {
  m_window.ShowPairingPage();
  OpenWindow();
}

void BatteryTray::SetStartWithDesktop(bool start) {
  const FileError error = start ? WriteAutostartEntry() : RemoveAutostartEntry();
  // The item shows what is on the disk, whatever became of the change.
  m_startWithDesktop->setChecked(AutostartEntryExists());
  if (error.failed()) ShowMessageBox(&m_window, AutostartFailure(start, error));
}

}  // namespace k5w
