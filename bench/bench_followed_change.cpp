// How fast the window follows another program, and what APPLY's read of the mouse before its
// write costs; on the real clock with the simulated devices. Run it under dbus-run-session, so
// that the window and k5wctl share a private session bus:
//   dbus-run-session -- build/bench/bench_followed_change [runs]
// 1. From the end of `k5wctl --simulate=wired set cpi3=...` to the window showing the value.
// 2. An Apply of the Basic page on the cable and through the receiver: the whole Apply, and the
//    time from the read command to the write command, which the read adds.

#include <stdio.h>
#include <stdlib.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTabWidget>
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
#include "command_times.h"
#include "commands.h"
#include "device_globals.h"
#include "hid_notification_source.h"
#include "listener.h"
#include "private_runtime_dir.h"
#include "sim_backend.h"
#include "sim_model.h"
#include "sim_state_file.h"
#include "simulation.h"
#include "sysfs_named_backend.h"
#include "updater_dlg.h"
#include "window_bench_timing.h"

namespace {

using namespace k5w;
using bench::CommandTimes;
using bench::Ms;
using bench::PrintFigures;
using bench::RunUntil;
using bench::Steady;

constexpr int kCpi3XBox = 1022;
constexpr int kAngleSnappingBox = 1064;

void FollowK5wctl(int runs) {
  Simulation simulation(SimulatedPlugging::kWired, sim::SimStatePath().value());
  SetHidBackend(simulation.Backend());
  auto window = std::make_unique<CUpdaterDlg>(simulation.Notices());
  window->Initialize();
  RunUntil([&window] { return !window->Busy(); });
  QLineEdit& cpi3 = *window->BasicPage().Edit(kCpi3XBox);
  std::vector<double> shown;
  for (int run = 0; run < runs; ++run) {
    const std::string value = run % 2 == 0 ? "2000" : "2200";
    const std::string line = std::string(K5WCTL_PATH) + " --simulate=wired set cpi3=" + value;
    FILE* const pipe = popen((line + " >/dev/null 2>&1").c_str(), "r");
    if (pipe == nullptr || pclose(pipe) != 0) {
      std::fprintf(stderr, "k5wctl failed\n");
      return;
    }
    const Steady::time_point ended = Steady::now();
    if (!RunUntil([&] { return cpi3.text().toStdString() == value; })) {
      std::fprintf(stderr, "the window did not show %s within 5 s: is a session bus there?\n",
                   value.c_str());
      return;
    }
    shown.push_back(Ms(Steady::now() - ended));
  }
  PrintFigures("k5wctl set ended -> window shows it", shown);
  window.reset();
  ResetDeviceGlobals();
  simulation.Window().SetPlugged(sim::Unit::WiredMouse, false);
}

void TimeApply(bool wired, int runs) {
  auto model = std::make_shared<sim::SimModel>(GetClock());
  sim::SimBackend backend{model};
  SysfsNamedBackend named{backend};
  CommandTimes times{named};
  SetHidBackend(times);
  PostedNotificationSource notices;
  const sim::Unit unit = wired ? sim::Unit::WiredMouse : sim::Unit::Receiver;
  model->Plug(unit, true);
  auto window = std::make_unique<CUpdaterDlg>(notices);
  window->Initialize();
  RunUntil([&window] { return !window->Busy(); });
  window->Tab(kTabControl)->setCurrentIndex(kBasicTab);
  std::vector<double> whole;
  std::vector<double> read;
  for (int run = 0; run < runs; ++run) {
    window->BasicPage().CheckBox(kAngleSnappingBox)->click();
    const Steady::time_point pressed = Steady::now();
    window->OnApply();
    RunUntil([&window] { return !window->Busy(); });
    whole.push_back(Ms(Steady::now() - pressed));
    read.push_back(Ms(times.Last(command_code::kWriteSensorSettings) -
                      times.Last(command_code::kReadConfigBlock)));
  }
  const std::string name = wired ? "on the cable" : "through the receiver";
  PrintFigures("apply " + name + ", whole", whole);
  PrintFigures("apply " + name + ", read before the write", read);
  window.reset();
  ResetDeviceGlobals();
  model->Plug(unit, false);
  while (ListenerThreadCount() > 0) std::this_thread::yield();
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const std::string runtimeDir = bench::MakePrivateRuntimeDir("bench-followed");
  if (runtimeDir.empty()) return 1;
  setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
  QApplication application(argc, argv);
  static RealClock clock;
  SetClock(clock);

  FollowK5wctl(runs);
  TimeApply(true, runs);
  TimeApply(false, runs);
  std::filesystem::remove_all(runtimeDir);
  return 0;
}
