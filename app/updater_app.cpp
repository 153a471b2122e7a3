#include "updater_app.h"

#include <QCoreApplication>

#include <iostream>
#include <memory>
#include <optional>

#include "battery_tray.h"
#include "focus_source_factory.h"
#include "hid_notification_source.h"
#include "hidapi_backend.h"
#include "instance_lock.h"
#include "mouse_bus_object.h"
#include "profile_automation.h"
#include "resume_notifier.h"
#include "sim_state_file.h"
#include "simulated_devices_window.h"
#include "simulation.h"
#include "startup_marker.h"
#include "system_command_server.h"
#include "trace_sink.h"
#include "tracing_backend.h"
#include "updater_dlg.h"

namespace k5w {

namespace {
// Held while this copy runs; another copy of the same user finds it taken.
std::optional<InstanceLock> g_instanceMutex;

void RunMainWindow(HidNotificationSource& notices, SimulatedDevicesWindow* simulatorWindow,
                   bool inTray) {
  CUpdaterDlg dialog(notices);
  if (simulatorWindow != nullptr) {
    QObject::connect(&dialog, &CUpdaterDlg::firstShown, simulatorWindow,
                     [&dialog, simulatorWindow] { simulatorWindow->ShowBeside(dialog); });
  }
  PrintStartupMarkerWhenShown(dialog);
  // The tray and the bus object are made before the window's start-up, whose first readings
  // they show.
  std::optional<BatteryTray> tray;
  if (inTray) tray.emplace(dialog);
  MouseBusObject bus(dialog);
  bus.PublishOnSessionBus();
  dialog.Automation().Start(MakeFocusSource(), std::make_unique<ResumeNotifier>());
  dialog.DoModal();
}

// Without a tray to live in, a copy started for the tray would be out of the user's reach.
bool TrayWanted(const AppOptions& options) {
  if (!options.tray) return false;
  if (BatteryTray::Available()) return true;
  std::cerr << "k5w-config: the desktop offers no system tray; the window opens instead\n";
  return false;
}
}  // namespace

CUpdaterApp::CUpdaterApp(const AppOptions& options) : m_options(options) {}

int CUpdaterApp::Run() {
  InitInstance();
  return ExitInstance();
}

bool CUpdaterApp::InitInstance() {
  // A second copy ends at once, showing nothing. A first copy in the tray opens its window
  // for it; one with a window of its own is left alone.
  if (!g_instanceMutex.emplace().Acquire()) {
    g_instanceMutex.reset();
    if (!m_options.tray) SendSystemCommand(kShowWindowCommandId);
    return false;
  }
  // Opened only now: a second copy, which ends above, must not empty the first one's trace.
  TransferTrace::LineSink traceSink;
  if (m_options.trace) {
    std::string error;
    traceSink = OpenTraceSink(*m_options.trace, error);
    if (!traceSink) {
      std::cerr << "k5w-config: " << error << '\n';
      m_exitCode = 2;
      return false;
    }
  }
  QCoreApplication::setOrganizationName(QString::fromUtf8(kRegistryKey));
  const bool inTray = TrayWanted(m_options);
  if (m_options.simulate) {
    const std::optional<std::filesystem::path> statePath = sim::SimStatePath();
    if (!statePath) {
      std::cerr << "k5w-config: " << sim::kNoPrivateStateFolder << '\n';
      m_exitCode = 2;
      return false;
    }
    Simulation simulation(*m_options.simulate, *statePath);
    if (const FileError error = simulation.LockError(); error.failed()) {
      std::cerr << "k5w-config: cannot lock the simulated devices' state with "
                << sim::LockPathFor(*statePath).filename().string() << ": " << error.cause << '\n';
      m_exitCode = 2;
      return false;
    }
    const InstalledBackend installed(simulation.Backend(), std::move(traceSink));
    RunMainWindow(simulation.Notices(), &simulation.Window(), inTray);
  } else {
    HidapiBackend backend;
    const InstalledBackend installed(backend, std::move(traceSink));
    SystemNotificationSource notices;
    RunMainWindow(notices, nullptr, inTray);
  }
  return false;
}

int CUpdaterApp::ExitInstance() {
  g_instanceMutex.reset();
  return m_exitCode;
}

}  // namespace k5w
