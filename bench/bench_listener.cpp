// Times the listener from the window's side, on the real clock and the simulated devices
// connected through the receiver: the delay from a battery report's arrival at the device to the
// battery label showing it, and the process's CPU time while the window sits idle.

#include <stdlib.h>
#include <sys/resource.h>

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "clock.h"
#include "device_globals.h"
#include "hid_notification_source.h"
#include "listener.h"
#include "private_runtime_dir.h"
#include "sim_backend.h"
#include "sim_model.h"
#include "status_text.h"
#include "sysfs_named_backend.h"
#include "updater_dlg.h"

namespace {

using namespace k5w;
using SteadyClock = std::chrono::steady_clock;
using MillisF = std::chrono::duration<double, std::milli>;

constexpr int kSamples = 500;
// A report whose effect takes longer than this counts as lost.
constexpr auto kEffectLimit = std::chrono::seconds(1);
constexpr int kIdleMs = 10000;
// The listener pauses 10 ms after each report before it reads the next, so a report sent right
// after the previous one's effect waits out the rest of that pause; after this gap it finds the
// listener blocked in its read.
constexpr int kRestGapMs = 20;
constexpr double kDelayGoalMs = 15.0;

// The wall time from sending a battery report until the label shows it; negative if it never did.
double EffectDelayMs(sim::SimModel& model, const QLabel& battery, uint8_t level) {
  const QString expected = QString::fromStdString(BatteryText(level, false));
  const SteadyClock::time_point sent = SteadyClock::now();
  model.SendEvent(sim::Unit::Receiver, event_code::kBattery, level);
  while (battery.text() != expected) {
    if (SteadyClock::now() - sent > kEffectLimit) return -1;
    QCoreApplication::processEvents();
  }
  return MillisF(SteadyClock::now() - sent).count();
}

// Runs the Qt loop for a while without waiting for anything in particular.
void Idle(int ms) {
  QEventLoop idle;
  QTimer::singleShot(ms, &idle, &QEventLoop::quit);
  idle.exec();
}

// Levels 1..100 in turn, each differing from the one the label shows before it is sent, and each
// sent gapMs after the previous one's effect.
bool MeasureDelays(sim::SimModel& model, const QLabel& battery, const char* name, int gapMs) {
  std::vector<double> delays;
  for (int sample = 0; sample < kSamples; ++sample) {
    Idle(gapMs);
    uint8_t level = static_cast<uint8_t>(1 + sample % 100);
    if (QString::fromStdString(BatteryText(level, false)) == battery.text())
      level = level % 100 + 1;
    const double delay = EffectDelayMs(model, battery, level);
    if (delay < 0) {
      std::printf("report %d (level %d) had no effect within the limit\n", sample, level);
      return false;
    }
    delays.push_back(delay);
  }
  std::sort(delays.begin(), delays.end());
  const auto at = [&delays](double fraction) {
    return delays[static_cast<size_t>(fraction * static_cast<double>(delays.size() - 1))];
  };
  std::printf(
      "report to label, %s, %d samples: median %.3f ms, p99 %.3f ms, max %.3f ms (goal: p99 "
      "under %.0f ms)\n",
      name, kSamples, at(0.5), at(0.99), delays.back(), kDelayGoalMs);
  return true;
}

double ProcessCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& time) {
    return static_cast<double>(time.tv_sec) * 1000.0 + static_cast<double>(time.tv_usec) / 1000.0;
  };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Every thread of the process counts, the listener's blocked read included.
void MeasureIdleCpu() {
  const double before = ProcessCpuMs();
  Idle(kIdleMs);
  const double used = ProcessCpuMs() - before;
  std::printf("idle, %d s: process CPU %.1f ms, %.3f%% of one core (goal: none measurable)\n",
              kIdleMs / 1000, used, 100.0 * used / kIdleMs);
}

// The simulated devices as --simulate=wireless builds them, listed under sysfs-like names.
struct WirelessDevices {
  WirelessDevices() {
    model->Plug(sim::Unit::Receiver, true);
    SetHidBackend(named);
  }
  std::shared_ptr<sim::SimModel> model = std::make_shared<sim::SimModel>(GetClock());
  sim::SimBackend backend{model};
  SysfsNamedBackend named{backend};
  PostedNotificationSource notices;
};

// Unplugging wakes the listener's blocked read, so its thread ends before the devices go.
void Disconnect(WirelessDevices& devices) {
  ResetDeviceGlobals();
  devices.model->Plug(sim::Unit::Receiver, false);
  while (ListenerThreadCount() > 0) std::this_thread::yield();
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const std::string runtimeDir = bench::MakePrivateRuntimeDir("bench-listener");
  if (runtimeDir.empty()) return 1;
  setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
  QApplication application(argc, argv);
  static RealClock clock;
  SetClock(clock);

  WirelessDevices devices;
  auto window = std::make_unique<CUpdaterDlg>(devices.notices);
  window->Initialize();
  window->show();
  while (window->Busy()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  bool ok = ConnectionState == Connection::Wireless;
  if (!ok) std::printf("the window did not connect through the receiver\n");
  const QLabel& battery = *window->Label(kBatteryLabel);
  ok = ok && MeasureDelays(*devices.model, battery, "back to back", 0) &&
       MeasureDelays(*devices.model, battery, "listener at rest", kRestGapMs);
  if (ok) MeasureIdleCpu();

  window.reset();
  Disconnect(devices);
  std::filesystem::remove_all(runtimeDir);
  return ok ? 0 : 1;
}
