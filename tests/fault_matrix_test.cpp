#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "commands.h"
#include "forwarding_device.h"
#include "main_window_fixture.h"
#include "qt_print.h"
#include "settings_record.h"

// Every command of the start-up status display and of each Apply, failed in every way the
// simulated devices can fail it: each case must end where the window's rules say, without a
// crash, within a bounded time, and never show an unconfirmed write as applied.

namespace k5w {
namespace {

using sim::Unit;
using test::SentCommand;
namespace cmd = command_code;

constexpr Unit kWired = Unit::WiredMouse;
constexpr Unit kReceiver = Unit::Receiver;

// A count no case comes near: the failure lasts for the rest of the case.
constexpr int kNeverEnds = 1'000'000;

// The most one case may keep the user-interface thread waiting. The slowest case, a wireless
// button map write behind a link check that stays busy, waits 6.56 s; one more busy re-read per
// command would take it past the limit.
constexpr Millis kMaxWaited{7000};

// ---- Failures -------------------------------------------------------------------------------

// What a failure does to one command.
enum class Harm : uint8_t {
  kNone,
  kWriteLostUnlessRetried,  // one retryable error: the transport's write retries get through
  kWriteLost,
  kReplyLost,
  kBadStatus,
  kOtherMouse,  // the mouse behind the receiver reports another model
};

// One kind of failure, armed just before the write of the command it is aimed at.
struct Failure {
  std::string name;
  std::function<void(sim::SimModel& model, uint8_t command)> arm;
  Harm first;  // to the command it is aimed at
  Harm later;  // to every command after it
  bool laterSameCommandOnly = false;
};

constexpr HidError kRetryableErrors[] = {hid_error::kNotReady, hid_error::kCrc,
                                         hid_error::kWriteFault, hid_error::kInvalidParameter,
                                         hid_error::kFunctionFailed};
constexpr HidError kFinalErrors[] = {hid_error::kGenFailure, hid_error::kDeviceNotConnected};
constexpr uint8_t kGarbageStatuses[] = {0x00, 0x02, 0x08, 0x11, 0xFF, 0x42};

void AddTransferFailures(std::vector<Failure>& failures, HidError error, bool retryable) {
  using sim::TransferOp;
  const std::string code = std::to_string(error);
  auto fail = [error](TransferOp op, int count) {
    return [=](sim::SimModel& model, uint8_t) { model.FailTransfer(op, 1, error, count); };
  };
  failures.push_back({"WriteError" + code + "Once", fail(TransferOp::SetFeature, 1),
                      retryable ? Harm::kWriteLostUnlessRetried : Harm::kWriteLost, Harm::kNone});
  failures.push_back({"ReadError" + code + "Once", fail(TransferOp::GetFeature, 1),
                      retryable ? Harm::kNone : Harm::kReplyLost, Harm::kNone});
  failures.push_back({"WriteError" + code + "Always", fail(TransferOp::SetFeature, kNeverEnds),
                      Harm::kWriteLost, Harm::kWriteLost});
  failures.push_back({"ReadError" + code + "Always", fail(TransferOp::GetFeature, kNeverEnds),
                      Harm::kReplyLost, Harm::kReplyLost});
}

std::vector<Failure> AllFailures() {
  std::vector<Failure> failures;
  for (HidError error : kRetryableErrors) AddTransferFailures(failures, error, true);
  for (HidError error : kFinalErrors) AddTransferFailures(failures, error, false);
  failures.push_back({"BusyForever",
                      [](sim::SimModel& model, uint8_t) { model.AnswerBusy(kNeverEnds); },
                      Harm::kBadStatus, Harm::kBadStatus});
  // The device goes after taking the request: its reply is lost, and so is every later write.
  failures.push_back(
      {"UnpluggedAfterWrite",
       [](sim::SimModel& model, uint8_t command) { model.UnplugAfterWrite(command); },
       Harm::kReplyLost, Harm::kWriteLost});
  for (uint8_t status : kGarbageStatuses) {
    char name[24];
    std::snprintf(name, sizeof name, "Status0x%02X", status);
    failures.push_back(
        {name,
         [status](sim::SimModel& model, uint8_t command) { model.OverrideStatus(command, status); },
         Harm::kBadStatus, Harm::kBadStatus, true});
    // Refused once: aimed at the button map's first chunk, the second is confirmed.
    std::snprintf(name, sizeof name, "Status0x%02XOnce", status);
    failures.push_back({name,
                        [status](sim::SimModel& model, uint8_t command) {
                          model.OverrideStatus(command, status, 1);
                        },
                        Harm::kBadStatus, Harm::kNone});
  }
  failures.push_back(
      {"ForeignMouse",
       [](sim::SimModel& model, uint8_t) { model.SetBehind(sim::Behind::ForeignMouse); },
       Harm::kOtherMouse, Harm::kOtherMouse});
  return failures;
}

// ---- Scenarios ------------------------------------------------------------------------------

// What a command of a scenario is there for, and so what its failure means.
enum class Role : uint8_t {
  kRequired,     // a failure ends the refresh
  kMouseBehind,  // a failure ends the refresh on the Pairing page: the mouse does not answer
  kBesideCable,  // the receiver's version beside the cable: a failure only leaves it unshown
  kLinkCheck,    // Apply's link check: a failure does not stop the write
  kReadFirst,    // Apply's read of what the mouse holds: a failure stops it before any write
  kWrite,        // Apply's write (each chunk of the button map is one step)
};

struct Step {
  Unit unit;
  uint8_t code;
  Role role;
};

// The group an Apply writes: an edit to it, as the pages show and store it, and the bytes the
// write carries.
struct GroupEdit {
  void (*edit)();
  std::vector<uint8_t> (*carried)(const SettingsRecord& record);
};

template <auto Pack>
std::vector<uint8_t> Carried(const SettingsRecord& record) {
  const auto payload = Pack(record);
  return {payload.begin(), payload.end()};
}

const GroupEdit kSensorEdit = {[] { g_settings.preserved07 = 0x5A; }, Carried<PackSensorPayload>};
const GroupEdit kGeneralEdit = {[] { g_settings.motionSync = g_settings.motionSync == 0 ? 1 : 0; },
                                Carried<PackGeneralPayload>};
// One slot in each chunk of the button map.
const GroupEdit kButtonEdit = {[] {
                                 g_settings.buttons[kSlotMiddle].param1 = 0x1234;
                                 g_settings.buttons[kSlotHidden].param1 = 0x1234;
                               },
                               Carried<PackButtonPayload>};

struct Scenario {
  const char* name;
  std::vector<Unit> plugged;
  Connection connection;
  const GroupEdit* apply;  // null: the start-up status display
  int tab;
  std::vector<Step> steps;
};

void PrintTo(const Scenario& scenario, std::ostream* os) {
  *os << scenario.name;
}

const std::vector<Step> kWiredRefresh = {
    {kWired, cmd::kGetMouseInfo, Role::kRequired},
    {kWired, cmd::kGetBatteryLevel, Role::kRequired},
    {kWired, cmd::kReadConfigBlock, Role::kRequired},
    {kReceiver, cmd::kLinkCheck, Role::kBesideCable},
    {kReceiver, cmd::kGetDongleInfo, Role::kBesideCable},
};

const std::vector<Step> kWirelessRefresh = {
    {kReceiver, cmd::kLinkCheck, Role::kRequired},
    {kReceiver, cmd::kGetDongleInfo, Role::kRequired},
    {kReceiver, cmd::kLinkCheck, Role::kMouseBehind},
    {kReceiver, cmd::kGetMouseInfo, Role::kMouseBehind},
    {kReceiver, cmd::kLinkCheck, Role::kRequired},
    {kReceiver, cmd::kGetBatteryLevel, Role::kRequired},
    {kReceiver, cmd::kLinkCheck, Role::kRequired},
    {kReceiver, cmd::kReadConfigBlock, Role::kRequired},
};

std::vector<Step> ApplySteps(Unit unit, uint8_t write, int chunks) {
  std::vector<Step> steps;
  if (unit == kReceiver) steps.push_back({kReceiver, cmd::kLinkCheck, Role::kLinkCheck});
  steps.push_back({unit, cmd::kReadConfigBlock, Role::kReadFirst});
  for (int chunk = 0; chunk < chunks; ++chunk) steps.push_back({unit, write, Role::kWrite});
  return steps;
}

Scenario ApplyScenario(const char* name, Connection connection, int tab, const GroupEdit& edit,
                       uint8_t write, int chunks = 1) {
  const Unit unit = connection == Connection::Wired ? kWired : kReceiver;
  return {name, {unit}, connection, &edit, tab, ApplySteps(unit, write, chunks)};
}

const std::vector<Scenario>& AllScenarios() {
  static const std::vector<Scenario> scenarios = {
      // The receiver beside the cable, so that the wired refresh runs every one of its commands.
      {"WiredStartUp", {kWired, kReceiver}, Connection::Wired, nullptr, kBasicTab, kWiredRefresh},
      {"WirelessStartUp", {kReceiver}, Connection::Wireless, nullptr, kBasicTab, kWirelessRefresh},
      ApplyScenario("WiredApplyBasic", Connection::Wired, kBasicTab, kSensorEdit,
                    cmd::kWriteSensorSettings),
      ApplyScenario("WiredApplyAdvanced", Connection::Wired, kAdvancedTab, kGeneralEdit,
                    cmd::kWriteGeneralSettings),
      ApplyScenario("WiredApplyButtonMapping", Connection::Wired, kButtonMappingTab, kButtonEdit,
                    cmd::kWriteButtonMap, 2),
      ApplyScenario("WiredApplyPower", Connection::Wired, kPowerTab, kGeneralEdit,
                    cmd::kWriteGeneralSettings),
      ApplyScenario("WirelessApplyBasic", Connection::Wireless, kBasicTab, kSensorEdit,
                    cmd::kWriteSensorSettings),
      ApplyScenario("WirelessApplyAdvanced", Connection::Wireless, kAdvancedTab, kGeneralEdit,
                    cmd::kWriteGeneralSettings),
      ApplyScenario("WirelessApplyButtonMapping", Connection::Wireless, kButtonMappingTab,
                    kButtonEdit, cmd::kWriteButtonMap, 2),
      ApplyScenario("WirelessApplyPower", Connection::Wireless, kPowerTab, kGeneralEdit,
                    cmd::kWriteGeneralSettings),
  };
  return scenarios;
}

// ---- Where a case must end ------------------------------------------------------------------

// The failure as one case aims it: at the write of the step with this index.
struct Aim {
  const Failure& failure;
  size_t step;
  uint8_t code;

  // What a command at index (at the same index: LinkCheckAlt, sent right after it) suffers.
  Harm At(size_t index, uint8_t command, bool after = false) const {
    if (index < step) return Harm::kNone;
    if (index == step && !after) return failure.first;
    if (failure.laterSameCommandOnly && command != code) return Harm::kNone;
    return failure.later;
  }
};

bool Passes(Harm harm, bool writeRetried = true) {
  if (harm == Harm::kWriteLostUnlessRetried) return writeRetried;
  return harm == Harm::kNone || harm == Harm::kOtherMouse;
}

// LinkCheck, or else LinkCheckAlt.
bool LinkPasses(const Aim& aim, size_t index) {
  return Passes(aim.At(index, cmd::kLinkCheck)) || Passes(aim.At(index, cmd::kLinkCheck, true));
}

// Which writes of an Apply the mouse confirmed. A single write has the transport's retries; the
// button map writes each chunk once, and the second only after the first was written.
std::vector<bool> ConfirmedWrites(const std::vector<Harm>& writes) {
  const bool retried = writes.size() == 1;
  std::vector<bool> confirmed;
  bool sent = true;
  for (Harm harm : writes) {
    confirmed.push_back(sent && Passes(harm, retried));
    sent = sent && harm != Harm::kWriteLost && harm != Harm::kWriteLostUnlessRetried;
  }
  return confirmed;
}

struct Expected {
  bool succeeded = true;  // the start-up's refresh
  bool pairingPage = false;
  uint8_t mouseLink = kMouseLinkUnknown;
  bool dongleVersionShown = false;
  std::vector<bool> confirmed;  // Apply: each write (each chunk of the button map)
};

Expected ExpectedApply(const Scenario& scenario, const Aim& aim) {
  std::vector<Harm> writes;
  bool read = true;
  for (size_t i = 0; i < scenario.steps.size(); ++i) {
    const Step& step = scenario.steps[i];
    if (step.role == Role::kReadFirst) read = Passes(aim.At(i, step.code));
    if (step.role == Role::kWrite) writes.push_back(aim.At(i, step.code));
  }
  if (!read) return {.confirmed = std::vector<bool>(writes.size(), false)};
  return {.confirmed = ConfirmedWrites(writes)};
}

Expected ExpectedStartUp(const Scenario& scenario, const Aim& aim) {
  Expected expected;
  for (size_t i = 0; i < scenario.steps.size(); ++i) {
    const Step& step = scenario.steps[i];
    const bool passes =
        step.code == cmd::kLinkCheck ? LinkPasses(aim, i) : Passes(aim.At(i, step.code));
    if (step.role == Role::kBesideCable) {
      expected.dongleVersionShown =
          passes && (step.code == cmd::kLinkCheck || expected.dongleVersionShown);
      continue;
    }
    if (!passes) {
      expected.succeeded = false;
      expected.pairingPage = step.role == Role::kMouseBehind;
      return expected;
    }
    if (step.code != cmd::kGetMouseInfo) continue;
    if (step.unit == kReceiver && aim.At(i, step.code) == Harm::kOtherMouse) {
      expected.succeeded = false;
      expected.mouseLink = kMouseLinkForeign;
      return expected;
    }
    expected.mouseLink = kMouseLinkOurs;
  }
  return expected;
}

Expected ExpectedEnd(const Scenario& scenario, const Aim& aim) {
  return scenario.apply == nullptr ? ExpectedStartUp(scenario, aim) : ExpectedApply(scenario, aim);
}

// ---- The fixture ----------------------------------------------------------------------------

// Hands each command write to an armed action first, so that a failure begins exactly at the
// N-th command: some failures the simulator can aim only at a command code, or at whatever
// comes next.
class WriteTrigger final : public HidBackend {
 public:
  explicit WriteTrigger(HidBackend& inner) : inner_(inner) {}

  // action(command) runs just before the nth command write from now on (1: the next one).
  void ArmAt(size_t nth, std::function<void(uint8_t command)> action) {
    writesLeft_ = nth;
    action_ = std::move(action);
  }
  void Disarm() { action_ = nullptr; }

  std::vector<HidInterfaceInfo> Enumerate(uint16_t vendorId, uint16_t productId) override {
    return inner_.Enumerate(vendorId, productId);
  }
  std::unique_ptr<HidDevice> Open(const std::string& path, HidError& error) override {
    std::unique_ptr<HidDevice> device = inner_.Open(path, error);
    if (!device) return nullptr;
    return std::make_unique<Device>(*this, std::move(device));
  }

 private:
  class Device final : public ForwardingDevice {
   public:
    Device(WriteTrigger& trigger, std::unique_ptr<HidDevice> inner)
        : ForwardingDevice(std::move(inner)), trigger_(trigger) {}
    HidError SetFeature(std::span<const uint8_t> report) override {
      trigger_.BeforeWrite(report[1]);
      return ForwardingDevice::SetFeature(report);
    }

   private:
    WriteTrigger& trigger_;
  };

  // Command writes come from the user-interface thread only.
  void BeforeWrite(uint8_t command) {
    if (!action_ || --writesLeft_ > 0) return;
    const auto action = std::move(action_);
    action_ = nullptr;
    action(command);
  }

  HidBackend& inner_;
  size_t writesLeft_ = 0;
  std::function<void(uint8_t command)> action_;
};

std::string StepName(size_t index, const Step& step) {
  char name[64];
  std::snprintf(name, sizeof name, "command %zu (%s 0x%02X)", index + 1,
                step.unit == kWired ? "wired" : "receiver", step.code);
  return name;
}

class FaultMatrixTest : public test::MainWindowFixture,
                        public testing::WithParamInterface<Scenario> {
 protected:
  FaultMatrixTest() { SetHidBackend(trigger_); }

  // Runs the scenario with the failure armed at the write of step aimStep (none: no failure).
  void Run(const Scenario& scenario, const Failure* failure = nullptr, size_t aimStep = 0) {
    model_->SetMouse({});  // as it left the factory, whatever an earlier case wrote
    for (Unit unit : scenario.plugged) model_->Plug(unit, true);
    auto arm = [&] {
      if (failure == nullptr) return;
      trigger_.ArmAt(aimStep + 1,
                     [this, failure](uint8_t command) { failure->arm(*model_, command); });
    };
    if (scenario.apply == nullptr) {
      arm();
      Start();
      return;
    }
    Start();
    ASSERT_EQ(ConnectionState, scenario.connection);
    Tabs()->setCurrentIndex(scenario.tab);
    scenario.apply->edit();
    Window().LoadPages();
    RefreshApplyButton();
    ASSERT_TRUE(Enabled(kApplyButton));
    edited_ = g_settings;
    appliedBefore_ = g_appliedSettings;
    ClearRecords();
    arm();
    Window().OnApply();
    Settle();
  }

  // Back to nothing plugged and no window, as at the start of the test.
  void EndCase() {
    // Unplugged first, so that the reading threads the window joins end at once.
    model_->Plug(kWired, false);
    model_->Plug(kReceiver, false);
    window_.reset();
    ResetDeviceGlobals();
    trigger_.Disarm();
    model_->ClearFaults();
    for (int spin = 0; counter_.OpenDevices() > 0 && spin < 1000000; ++spin) {
      std::this_thread::yield();
    }
    ASSERT_EQ(counter_.OpenDevices(), 0) << "a reading thread did not end";
    model_->SetReceiver({});
    ClearRecords();
  }

  Millis Waited() {
    const std::vector<Millis> sleeps = clock_.Sleeps();
    return std::accumulate(sleeps.begin(), sleeps.end(), Millis{0});
  }

  // Every control the window enables and disables with the device, "APPLY" aside.
  void ExpectDeviceControls(bool enabled) {
    CUpdaterDlg& window = Window();
    const std::vector<std::pair<const char*, QWidget*>> controls = {
        {"Factory Reset", window.Control(kFactoryResetButton)},
        {"Basic: lift-off distance", window.BasicPage().Control(1024)},
        {"Basic: level count", window.BasicPage().Control(1019)},
        {"Advanced: motion sync", window.AdvancedPage().Control(1028)},
        {"Advanced: slamclick filter", window.AdvancedPage().Control(1029)},
        {"Button Mapping: first row", window.ButtonMappingPage().Control(1039)},
        {"Power: first box", window.PowerPage().Control(1017)},
    };
    for (const auto& [name, control] : controls) {
      EXPECT_EQ(control->isEnabled(), enabled) << name;
    }
  }

  void CheckStartUp(const Scenario& scenario, const Expected& expected) {
    EXPECT_EQ(ConnectionState, expected.succeeded ? scenario.connection : Connection::NoDevice);
    ExpectDeviceControls(expected.succeeded);
    EXPECT_FALSE(Enabled(kApplyButton));
    if (expected.succeeded) {
      EXPECT_EQ(g_appliedSettings, g_settings);
    }
    EXPECT_EQ(Tabs()->currentIndex(), expected.pairingPage ? kPairingTab : kBasicTab);
    EXPECT_EQ(Window().MouseLink(), expected.mouseLink);
    if (scenario.connection == Connection::Wired) {
      // The wired start-up leaves the connection text as it set it.
      EXPECT_EQ(Text(kConnectionLabel), "Wired");
      EXPECT_EQ(Text(kDongleVersionLabel), expected.dongleVersionShown ? "1.05" : "");
    } else {
      EXPECT_EQ(Text(kConnectionLabel), expected.succeeded ? "Wireless" : "N/A");
    }
  }

  // What counts as applied is exactly what the mouse confirmed, and the mouse holds all of it;
  // a write whose confirmation is missing keeps "APPLY" lit.
  void CheckApply(const Scenario& scenario, const Expected& expected) {
    EXPECT_EQ(ConnectionState, scenario.connection);
    ExpectDeviceControls(true);
    EXPECT_EQ(g_settings, edited_);
    SettingsRecord held;
    ParseBlock(model_->Mouse().block, held);
    const auto carried = scenario.apply->carried;
    const size_t parts = expected.confirmed.size();
    auto part = [parts](const std::vector<uint8_t>& bytes, size_t index) {
      const size_t size = bytes.size() / parts;
      return std::vector<uint8_t>(bytes.begin() + index * size, bytes.begin() + (index + 1) * size);
    };
    for (size_t i = 0; i < parts; ++i) {
      SCOPED_TRACE(testing::Message() << "write " << i + 1);
      const std::vector<uint8_t> shown = part(carried(g_appliedSettings), i);
      if (expected.confirmed[i]) {
        EXPECT_EQ(shown, part(carried(edited_), i));
        EXPECT_EQ(part(carried(held), i), shown);
      } else {
        EXPECT_EQ(shown, part(carried(appliedBefore_), i));
      }
    }
    const bool all = std::ranges::all_of(expected.confirmed, std::identity{});
    const bool none = std::ranges::none_of(expected.confirmed, std::identity{});
    EXPECT_EQ(Enabled(kApplyButton), !all);
    if (all) {
      EXPECT_EQ(g_appliedSettings, g_settings);
    }
    if (none) {
      EXPECT_EQ(g_appliedSettings, appliedBefore_);
    }
  }

  void Check(const Scenario& scenario, const Expected& expected) {
    if (scenario.apply == nullptr) {
      CheckStartUp(scenario, expected);
    } else {
      CheckApply(scenario, expected);
    }
    EXPECT_LE(Waited(), kMaxWaited);
    EXPECT_TRUE(boxes_.Texts().isEmpty()) << boxes_.Texts().join('|').toStdString();
  }

  std::vector<SentCommand> DeclaredCommands(const Scenario& scenario) {
    std::vector<SentCommand> commands;
    for (const Step& step : scenario.steps) commands.push_back({step.unit, step.code});
    return commands;
  }

  WriteTrigger trigger_{counter_};
  SettingsRecord edited_;
  SettingsRecord appliedBefore_;
};

TEST_P(FaultMatrixTest, EveryFailureOfEveryCommandEndsWhereTheWindowsRulesSay) {
  const Scenario& scenario = GetParam();
  const std::vector<Failure> failures = AllFailures();

  // Without a failure the scenario sends exactly the commands the matrix aims at.
  Run(scenario);
  EXPECT_EQ(Commands(), DeclaredCommands(scenario));
  const Failure none{"None", nullptr, Harm::kNone, Harm::kNone};
  Check(scenario, ExpectedEnd(scenario, {none, 0, 0}));
  EndCase();

  for (size_t step = 0; step < scenario.steps.size(); ++step) {
    for (const Failure& failure : failures) {
      SCOPED_TRACE(StepName(step, scenario.steps[step]) + " x " + failure.name);
      Run(scenario, &failure, step);
      Check(scenario, ExpectedEnd(scenario, {failure, step, scenario.steps[step].code}));
      EndCase();
      if (HasFatalFailure()) return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, FaultMatrixTest, testing::ValuesIn(AllScenarios()),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace k5w
