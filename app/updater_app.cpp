#include "updater_app.h"

#include <QCoreApplication>

#include <memory>
#include <optional>

#include "hid_notification_source.h"
#include "hidapi_backend.h"
#include "instance_lock.h"
#include "simulated_devices_window.h"
#include "simulation.h"
#include "startup_marker.h"
#include "updater_dlg.h"

namespace k5w {

namespace {
// Held while this copy runs; another copy of the same user finds it taken.
std::optional<InstanceLock> g_instanceMutex;

void RunMainWindow(HidNotificationSource& notices, SimulatedDevicesWindow* simulatorWindow) {
  CUpdaterDlg dialog(notices);
  if (simulatorWindow != nullptr) {
    QObject::connect(&dialog, &CUpdaterDlg::firstShown, simulatorWindow,
                     [&dialog, simulatorWindow] { simulatorWindow->ShowBeside(dialog); });
  }
  PrintStartupMarkerWhenShown(dialog);
  dialog.DoModal();
}
}  // namespace

CUpdaterApp::CUpdaterApp(const AppOptions& options) : m_options(options) {}

int CUpdaterApp::Run() {
  InitInstance();
  return ExitInstance();
}

bool CUpdaterApp::InitInstance() {
  // A second copy ends at once, showing nothing and leaving the first alone.
  if (!g_instanceMutex.emplace().Acquire()) {
    g_instanceMutex.reset();
    return false;
  }
  QCoreApplication::setOrganizationName(QString::fromUtf8(kRegistryKey));
  if (m_options.simulate) {
    Simulation simulation(*m_options.simulate);
    SetHidBackend(simulation.Backend());
    RunMainWindow(simulation.Notices(), &simulation.Window());
  } else {
    HidapiBackend backend;
    SetHidBackend(backend);
    SystemNotificationSource notices;
    RunMainWindow(notices, nullptr);
  }
  return false;
}

int CUpdaterApp::ExitInstance() {
  g_instanceMutex.reset();
  return 0;
}

}  // namespace k5w
