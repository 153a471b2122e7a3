// From the program in front changing to the mouse holding the profile its rule asks for, on the
// real clock with the simulated devices, on the cable and through the receiver:
//   build/bench/bench_profile_switch [switches]
// Two profiles differ in one group (the sensor's: angle snapping), two programs ask for them in
// turn. Each switch is timed from the desktop's report of the program to the write reaching the
// mouse, and to the switch's end; what the switch adds is its whole time less the rest and the
// pauses the device thread slept meanwhile (the write's settle pause, and through the receiver
// the link check's).

#include <stdlib.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backup_file.h"
#include "clock.h"
#include "command_times.h"
#include "commands.h"
#include "device_globals.h"
#include "focus_rest.h"
#include "focus_source_factory.h"
#include "hid_notification_source.h"
#include "listener.h"
#include "private_runtime_dir.h"
#include "profile_automation.h"
#include "profile_rules_file.h"
#include "profile_store.h"
#include "profile_switching.h"
#include "resume_notifier.h"
#include "settings_record.h"
#include "sim_backend.h"
#include "sim_model.h"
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

// The real clock, adding up what it slept since the last Take.
class SleepTotal final : public Clock {
 public:
  void Sleep(Millis duration) override {
    real_.Sleep(duration);
    slept_ += duration.count();
  }
  Millis Now() const override { return real_.Now(); }
  double Take() { return static_cast<double>(slept_.exchange(0)); }

 private:
  RealClock real_;
  std::atomic<long long> slept_{0};
};

// Tells the window which program is in front whenever the benchmark says so.
class BenchFocus final : public FocusSource {
 public:
  explicit BenchFocus(std::shared_ptr<Listener> listener) : listener_(std::move(listener)) {}
  std::string_view Name() const override { return "benchmark"; }
  std::optional<std::string> Start(Listener listener) override {
    *listener_ = std::move(listener);
    return std::nullopt;
  }

 private:
  std::shared_ptr<Listener> listener_;
};

// Two profiles, apart in angle snapping only, each asked for by one program.
void WriteProfiles(const sim::SimModel& model) {
  MouseStatus status;
  status.block = model.Mouse().block;
  const ProfileStore store(*ProfileFolder());
  for (const bool snapping : {false, true}) {
    SettingsRecord record;
    ParseBlock(status.block, record);
    record.angleSnapping = snapping;
    WriteRecordToBlock(record, status.block);
    store.Save(snapping ? "Snapping" : "Free", FormatBackup(status));
  }
  ProfileRules rules;
  rules.rules = {{"free", ProgramMatch::kExact, "Free"},
                 {"snapping", ProgramMatch::kExact, "Snapping"}};
  ProfileRulesFile(*ProfileRulesPath()).Replace(rules);
}

void TimeSwitches(bool wired, int switches, SleepTotal& clock) {
  auto model = std::make_shared<sim::SimModel>(GetClock());
  sim::SimBackend backend{model};
  SysfsNamedBackend named{backend};
  CommandTimes times{named};
  SetHidBackend(times);
  PostedNotificationSource notices;
  const sim::Unit unit = wired ? sim::Unit::WiredMouse : sim::Unit::Receiver;
  model->Plug(unit, true);
  WriteProfiles(*model);
  auto window = std::make_unique<CUpdaterDlg>(notices);
  window->Initialize();
  RunUntil([&window] { return !window->Busy(); });
  auto listener = std::make_shared<FocusSource::Listener>();
  window->Automation().Start({std::make_unique<BenchFocus>(listener), {}}, nullptr);

  bool ended = false;
  QObject::connect(&window->Profiles(), &ProfileSwitching::switchEnded,
                   [&ended](const QString&, const SwitchOutcome&) { ended = true; });
  std::vector<double> held;
  std::vector<double> whole;
  std::vector<double> added;
  for (int run = 0; run <= switches; ++run) {
    ended = false;
    clock.Take();
    const Steady::time_point focused = Steady::now();
    (*listener)({run % 2 == 0 ? "snapping" : "free", "", false});
    if (!RunUntil([&ended] { return ended; })) {
      std::fprintf(stderr, "no switch within 5 s\n");
      return;
    }
    const double total = Ms(Steady::now() - focused);
    // The first switch finds the mouse as it came; the runs from then on alternate.
    if (run == 0) continue;
    held.push_back(Ms(times.Last(command_code::kWriteSensorSettings) - focused));
    whole.push_back(total);
    added.push_back(total - static_cast<double>(kFocusRest.count()) - clock.Take());
  }
  const std::string name = wired ? "on the cable" : "through the receiver";
  PrintFigures("focus -> mouse holds the profile, " + name, held);
  PrintFigures("focus -> switch ended, " + name, whole);
  PrintFigures("added beyond the rest and the pauses, " + name, added);
  window.reset();
  ResetDeviceGlobals();
  model->Plug(unit, false);
  while (ListenerThreadCount() > 0) std::this_thread::yield();
}

}  // namespace

int main(int argc, char** argv) {
  const int switches = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const std::string runtimeDir = bench::MakePrivateRuntimeDir("bench-profile-switch");
  if (runtimeDir.empty()) return 1;
  const std::filesystem::path configHome = std::filesystem::path(runtimeDir) / "config";
  const std::filesystem::path stateHome = std::filesystem::path(runtimeDir) / "state";
  setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
  setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
  setenv("XDG_STATE_HOME", stateHome.c_str(), 1);
  QApplication application(argc, argv);
  static SleepTotal clock;
  SetClock(clock);

  TimeSwitches(true, switches, clock);
  TimeSwitches(false, switches, clock);
  std::filesystem::remove_all(runtimeDir);
  return 0;
}
