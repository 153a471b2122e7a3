// The longest stall of the user-interface thread while the window works the device, on the real
// clock with the simulated devices, on the cable and through the receiver: a probe timer fires
// every 5 ms, and the largest gap between two firings is taken over each scenario (start-up,
// the cable or the receiver pulled and plugged, Apply on each tab, Factory Reset, Pair, a
// reconnect).

#include <stdlib.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "clock.h"
#include "device_globals.h"
#include "device_ids.h"
#include "hid_notification_source.h"
#include "listener.h"
#include "message_box.h"
#include "private_runtime_dir.h"
#include "sim_backend.h"
#include "sim_model.h"
#include "sysfs_named_backend.h"
#include "updater_dlg.h"

namespace {

using namespace k5w;

constexpr int kProbeMs = 5;
constexpr qint64 kStallGoalMs = 50;

// Fires every kProbeMs and keeps the largest gap between two firings since the last Reset.
class StallProbe {
 public:
  StallProbe() {
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout,
                     [this] { m_longest = std::max(m_longest, m_sinceLast.restart()); });
    m_timer.start(kProbeMs);
  }
  void Reset() {
    m_longest = 0;
    m_sinceLast.start();
  }
  // The gap still open counts too: a stall that has not ended yet is a stall.
  qint64 Longest() const { return std::max(m_longest, m_sinceLast.elapsed()); }

 private:
  QTimer m_timer;
  QElapsedTimer m_sinceLast;
  qint64 m_longest = 0;
};

// The simulated devices, listed under sysfs-like names, on the real clock.
struct Devices {
  Devices() { SetHidBackend(named); }
  std::shared_ptr<sim::SimModel> model = std::make_shared<sim::SimModel>(GetClock());
  sim::SimBackend backend{model};
  SysfsNamedBackend named{backend};
  PostedNotificationSource notices;
};

class Bench {
 public:
  explicit Bench(const char* connection) : m_connection(connection) {}

  // Runs action, then the event loop until the window's sequences have ended; prints the
  // scenario's length and its longest stall.
  void Measure(const char* scenario, const std::function<void()>& action) {
    QElapsedTimer length;
    length.start();
    m_probe.Reset();
    action();
    // Lets the probe fire once before the window's work is looked at.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    while (m_window && m_window->Busy()) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    const qint64 longest = m_probe.Longest();
    m_worst = std::max(m_worst, longest);
    std::printf("%-8s %-24s %6lld ms, longest stall %3lld ms\n", m_connection, scenario,
                static_cast<long long>(length.elapsed()), static_cast<long long>(longest));
  }

  void Run(bool wired) {
    const sim::Unit unit = wired ? sim::Unit::WiredMouse : sim::Unit::Receiver;
    m_devices.model->Plug(unit, true);
    Measure("start-up", [this] {
      m_window = std::make_unique<CUpdaterDlg>(m_devices.notices);
      m_window->Initialize();
      m_window->show();
    });
    Measure(wired ? "cable pulled" : "receiver pulled", [this, unit] { Plug(unit, false); });
    Measure(wired ? "cable plugged" : "receiver plugged", [this, unit] { Plug(unit, true); });
    QTabWidget& tabs = *m_window->Tab(kTabControl);
    for (const int tab : {kBasicTab, kAdvancedTab, kButtonMappingTab, kPowerTab}) {
      tabs.setCurrentIndex(tab);
      const std::string name = "apply, tab " + std::to_string(tab + 1);
      Measure(name.c_str(), [this] { m_window->OnApply(); });
    }
    Measure("factory reset", [this] { m_window->OnFactoryReset(); });
    tabs.setCurrentIndex(kPairingTab);
    {
      const auto boxes = MessageBoxSeam::Record();
      Measure("pair", [this] { m_window->PairingPage().Button(1025)->click(); });
    }
    if (!wired) {
      Measure("reconnect", [this] {
        m_window->HandleDeviceEvent(Event(event_code::kLink, 0xF0));
        m_window->HandleDeviceEvent(Event(event_code::kBattery, 50));
      });
    }
    m_window.reset();
    ResetDeviceGlobals();
    m_devices.model->Plug(unit, false);
    while (ListenerThreadCount() > 0) std::this_thread::yield();
  }

  qint64 Worst() const { return m_worst; }

 private:
  static DeviceEvent Event(uint8_t code, uint8_t argument) {
    DeviceEvent event;
    event.bytes = {code, argument, 0, 0};
    return event;
  }

  // Plugs a unit in or out and hands the window a notice per interface, as the system does.
  void Plug(sim::Unit unit, bool plugged) {
    const uint16_t product = unit == sim::Unit::WiredMouse ? kWiredProductId : kReceiverProductId;
    // The names are those of the plugged device, taken before it goes or after it came.
    if (plugged) m_devices.model->Plug(unit, true);
    const std::vector<HidInterfaceInfo> interfaces = m_devices.named.Enumerate(kVendorId, product);
    if (!plugged) m_devices.model->Plug(unit, false);
    for (const HidInterfaceInfo& info : interfaces) {
      m_window->OnDeviceChange(plugged ? DeviceChange::Arrival : DeviceChange::Removal, info.path);
    }
  }

  const char* m_connection;
  Devices m_devices;
  StallProbe m_probe;
  std::unique_ptr<CUpdaterDlg> m_window;
  qint64 m_worst = 0;
};

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const std::string runtimeDir = bench::MakePrivateRuntimeDir("bench-stalls");
  if (runtimeDir.empty()) return 1;
  setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
  QApplication application(argc, argv);
  static RealClock clock;
  SetClock(clock);

  qint64 worst = 0;
  for (const bool wired : {true, false}) {
    Bench bench(wired ? "wired" : "wireless");
    bench.Run(wired);
    worst = std::max(worst, bench.Worst());
  }
  std::printf("longest stall overall: %lld ms (goal: under %lld ms)\n",
              static_cast<long long>(worst), static_cast<long long>(kStallGoalMs));
  std::filesystem::remove_all(runtimeDir);
  return 0;
}
