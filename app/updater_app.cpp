#include "updater_app.h"

#include <QCoreApplication>

#include <iostream>
#include <memory>
#include <optional>

#include "hid_notification_source.h"
#include "hidapi_backend.h"
#include "instance_lock.h"
#include "sim_backend.h"
#include "sim_model.h"
#include "simulated_devices_window.h"
#include "startup_marker.h"
#include "sysfs_named_backend.h"
#include "trace_sink.h"
#include "tracing_backend.h"
#include "updater_dlg.h"

namespace k5w {

namespace {
// Held while this copy runs; another copy of the same user finds it taken.
std::optional<InstanceLock> g_instanceMutex;

struct PluggedUnits {
  SimulatedPlugging plugging;
  bool wired;
  bool receiver;
};
constexpr PluggedUnits kPluggedUnits[] = {
    {SimulatedPlugging::kWired, true, false},
    {SimulatedPlugging::kWireless, false, true},
    {SimulatedPlugging::kBoth, true, true},
};

std::shared_ptr<sim::SimModel> PluggedModel(SimulatedPlugging plugging) {
  auto model = std::make_shared<sim::SimModel>(GetClock());
  for (const PluggedUnits& units : kPluggedUnits) {
    if (units.plugging != plugging) continue;
    model->Plug(sim::Unit::WiredMouse, units.wired);
    model->Plug(sim::Unit::Receiver, units.receiver);
  }
  return model;
}

// The mouse and the receiver of --simulate, on the real clock, and the window that works them.
class SimulatedDevices {
 public:
  explicit SimulatedDevices(SimulatedPlugging plugging) : m_model(PluggedModel(plugging)) {}

  HidBackend& Backend() { return m_named; }
  PostedNotificationSource& Notices() { return m_notices; }
  SimulatedDevicesWindow& Window() { return m_window; }

 private:
  std::shared_ptr<sim::SimModel> m_model;
  sim::SimBackend m_backend{m_model};
  SysfsNamedBackend m_named{m_backend};
  PostedNotificationSource m_notices;
  SimulatedDevicesWindow m_window{*m_model, m_named, m_notices};
};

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
  if (m_options.simulate) {
    SimulatedDevices devices(*m_options.simulate);
    const InstalledBackend installed(devices.Backend(), std::move(traceSink));
    RunMainWindow(devices.Notices(), &devices.Window());
  } else {
    HidapiBackend backend;
    const InstalledBackend installed(backend, std::move(traceSink));
    SystemNotificationSource notices;
    RunMainWindow(notices, nullptr);
  }
  return false;
}

int CUpdaterApp::ExitInstance() {
  g_instanceMutex.reset();
  return m_exitCode;
}

}  // namespace k5w
