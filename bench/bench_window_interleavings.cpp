// Random interleavings of everything that gives the main window device work, over the simulated
// devices on the virtual clock: Apply after an edit, Factory Reset, "Pair Dongle" (its box
// answered, or left open and closed later), the cable and the receiver pulled and plugged,
// reports of the listener, mouse movements and close-and-restart, with a random amount of event
// handling between them. After each interleaving the window must show what the simulated mouse
// holds. A crash ends the program; a mismatch is listed with the seed that replays it.
//
//   bench_window_interleavings [count [seed]]
//
// Interleaving i runs on seed + i; "bench_window_interleavings 1 <its seed>" replays its
// operations alone. The threads' timing differs from run to run: a mismatch may take a few replays.

#include <stdlib.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "clock.h"
#include "connection.h"
#include "device_globals.h"
#include "device_ids.h"
#include "hid_notification_source.h"
#include "info_texts.h"
#include "listener.h"
#include "message_box.h"
#include "private_runtime_dir.h"
#include "settings_record.h"
#include "sim_backend.h"
#include "sim_model.h"
#include "sysfs_named_backend.h"
#include "updater_dlg.h"

namespace {

using namespace k5w;
using sim::Unit;

constexpr int kDefaultCount = 1000;
constexpr size_t kMismatchesShown = 5;
// The window's work ends in milliseconds on the virtual clock; this long means it never will.
constexpr int kSettleLimitMs = 10000;
// Reports and movements reach the window through reading threads, unseen by Busy until they
// hand them over: the window counts as settled once no work has come for this long.
constexpr int kQuietMs = 20;
constexpr int kPairDongleButton = 1025;

// An edit made through a page's widgets before "APPLY": a CPI box retyped, or a box ticked.
struct Edit {
  int tab;
  int control;
  bool cpiBox;
  const char* name;
};
constexpr Edit kEdits[] = {
    {kBasicTab, 1020, true, "CPI 1 X"},
    {kBasicTab, 1021, true, "CPI 2 X"},
    {kBasicTab, 1064, false, "Angle Snapping"},
    {kBasicTab, 1065, false, "Ripple Control"},
    {kBasicTab, 1066, false, "LED"},
    {kAdvancedTab, 1028, false, "Motion Sync"},
    {kAdvancedTab, 1029, false, "Slamclick"},
    {kButtonMappingTab, 1028, false, "Left-handed"},
    {kPowerTab, 1028, false, "Power Saving"},
    {kPowerTab, 1029, false, "Deep Sleep"},
};

constexpr uint8_t kPollingRates[] = {kPollingRate1000, kPollingRate2000, kPollingRate4000};
constexpr uint8_t kLinkLostArguments[] = {0xF0, 0xF1};

// What the window shows of the devices once its work has ended.
struct Shown {
  QString label;
  Connection connection;
  SettingsRecord applied;
};

const char* NameOf(Connection connection) {
  if (connection == Connection::Wired) return "Wired";
  return connection == Connection::Wireless ? "Wireless" : "NoDevice";
}

// One interleaving: fresh devices and a fresh window, the operations drawn from its own seed.
class Interleaving {
 public:
  Interleaving(uint64_t seed, VirtualClock& clock)
      : m_random(seed), m_model(std::make_shared<sim::SimModel>(clock)) {
    SetHidBackend(m_named);
    clock.ClearSleeps();
    SetStartingDevices();
    StartWindow();
  }
  ~Interleaving() {
    // Pulled without notices, so that every reading thread ends at once.
    m_model->Plug(Unit::WiredMouse, false);
    m_model->Plug(Unit::Receiver, false);
    m_window.reset();
    ResetDeviceGlobals();
  }
  Interleaving(const Interleaving&) = delete;
  Interleaving& operator=(const Interleaving&) = delete;

  // Runs the operations; what they were, in order.
  std::vector<std::string> Run();
  // What differs between what the window shows and what the devices hold, once it has settled.
  std::vector<std::string> Mismatches();

 private:
  struct Operation {
    const char* name;
    int weight;
    std::string (Interleaving::*act)();
  };
  static const Operation kOperations[];

  int Draw(int below) { return std::uniform_int_distribution<int>(0, below - 1)(m_random); }
  bool Chance(int percent) { return Draw(100) < percent; }
  template <typename T, size_t N>
  T Pick(const T (&items)[N]) {
    return items[Draw(static_cast<int>(N))];
  }
  const Operation& DrawOperation();

  void SetStartingDevices();
  void StartWindow();
  std::string HandleEvents();
  bool Settle();
  bool SettleQuietly();
  void Plug(Unit unit, bool plugged);
  Unit SomePluggedUnit();

  std::string Apply();
  std::string MakeEdit(const Edit& edit);
  std::string FactoryReset();
  bool Click(int button);
  std::string PairAnswered();
  std::string PairLeftOpen();
  std::string CloseBoxes();
  std::string ToggleCable();
  std::string ToggleReceiver();
  std::string BatteryReport();
  std::string LinkLostAndBack();
  std::string PollingRateReport();
  std::string MouseMoves();
  std::string CloseAndRestart();

  std::mt19937_64 m_random;
  std::shared_ptr<sim::SimModel> m_model;
  sim::SimBackend m_backend{m_model};
  SysfsNamedBackend m_named{m_backend};
  PostedNotificationSource m_notices;
  // While it lives, boxes opened without waiting stay open.
  std::unique_ptr<MessageBoxSeam::Recorder> m_showingBoxes;
  std::unique_ptr<CUpdaterDlg> m_window;
};

const Interleaving::Operation Interleaving::kOperations[] = {
    {"apply", 6, &Interleaving::Apply},
    {"factory reset", 2, &Interleaving::FactoryReset},
    {"pair, box answered", 2, &Interleaving::PairAnswered},
    {"pair, box left open", 1, &Interleaving::PairLeftOpen},
    {"close boxes", 1, &Interleaving::CloseBoxes},
    {"cable", 3, &Interleaving::ToggleCable},
    {"receiver", 3, &Interleaving::ToggleReceiver},
    {"battery report", 2, &Interleaving::BatteryReport},
    {"link lost and back", 2, &Interleaving::LinkLostAndBack},
    {"polling-rate report", 1, &Interleaving::PollingRateReport},
    {"mouse moves", 3, &Interleaving::MouseMoves},
    {"close and restart", 1, &Interleaving::CloseAndRestart},
};

const Interleaving::Operation& Interleaving::DrawOperation() {
  int total = 0;
  for (const Operation& operation : kOperations) total += operation.weight;
  int drawn = Draw(total);
  for (const Operation& operation : kOperations) {
    if (drawn < operation.weight) return operation;
    drawn -= operation.weight;
  }
  return kOperations[0];
}

std::vector<std::string> Interleaving::Run() {
  std::vector<std::string> done;
  const int count = 4 + Draw(21);
  for (int i = 0; i < count; ++i) {
    const Operation& operation = DrawOperation();
    std::string line = operation.name;
    const std::string detail = (this->*operation.act)();
    if (!detail.empty()) line += " (" + detail + ")";
    done.push_back(line + ", then " + HandleEvents());
  }
  return done;
}

// Which devices are plugged in at start-up, and what the mouse holds.
void Interleaving::SetStartingDevices() {
  m_model->Plug(Unit::WiredMouse, Chance(50));
  m_model->Plug(Unit::Receiver, Chance(50));
  if (!Chance(50)) return;
  sim::MouseState mouse = m_model->Mouse();
  SettingsRecord record;
  ParseBlock(mouse.block, record);
  record.pollingRate = Pick(kPollingRates);
  record.angleSnapping = static_cast<uint8_t>(Draw(2));
  WriteRecordToBlock(record, mouse.block);
  m_model->SetMouse(mouse);
}

void Interleaving::StartWindow() {
  m_window = std::make_unique<CUpdaterDlg>(m_notices);
  m_window->Initialize();
  m_window->show();
}

// None at all, so that work piles up; what is waiting now; or all of it.
std::string Interleaving::HandleEvents() {
  const int drawn = Draw(10);
  if (drawn < 4) return "no events";
  if (drawn < 8) {
    QCoreApplication::processEvents();
    return "events";
  }
  Settle();
  return "settle";
}

bool Interleaving::Settle() {
  return QTest::qWaitFor([this] { return !m_window->Busy(); }, kSettleLimitMs);
}

bool Interleaving::SettleQuietly() {
  do {
    if (!Settle()) return false;
    QTest::qWait(kQuietMs);
  } while (m_window->Busy());
  return true;
}

// Plugs a unit in or out and hands the window a notice per interface, as the system does; the
// names are those of the device, taken after it came or before it went.
void Interleaving::Plug(Unit unit, bool plugged) {
  const uint16_t product = unit == Unit::WiredMouse ? kWiredProductId : kReceiverProductId;
  if (plugged) m_model->Plug(unit, true);
  const std::vector<HidInterfaceInfo> interfaces = m_named.Enumerate(kVendorId, product);
  if (!plugged) m_model->Plug(unit, false);
  for (const HidInterfaceInfo& info : interfaces) {
    m_window->OnDeviceChange(plugged ? DeviceChange::Arrival : DeviceChange::Removal, info.path);
  }
}

Unit Interleaving::SomePluggedUnit() {
  const bool cable = m_model->IsPlugged(Unit::WiredMouse);
  const bool receiver = m_model->IsPlugged(Unit::Receiver);
  if (cable && receiver) return Chance(50) ? Unit::WiredMouse : Unit::Receiver;
  return cable ? Unit::WiredMouse : Unit::Receiver;
}

std::string Interleaving::Apply() {
  QTabWidget& tabs = *m_window->Tab(kTabControl);
  std::string detail;
  if (Chance(10)) {
    tabs.setCurrentIndex(kPairingTab);
    detail = "on the pairing tab";
  } else {
    const Edit& edit = Pick(kEdits);
    tabs.setCurrentIndex(edit.tab);
    detail = MakeEdit(edit);
  }
  return Click(kApplyButton) ? detail : detail + ", APPLY disabled";
}

// Through the widgets, as a user does; a disabled control or one under an open box takes none.
std::string Interleaving::MakeEdit(const Edit& edit) {
  auto* page = static_cast<CDialog*>(m_window->Tab(kTabControl)->widget(edit.tab));
  if (!edit.cpiBox) {
    QTest::mouseClick(page->CheckBox(edit.control), Qt::LeftButton);
    return std::string("tick ") + edit.name;
  }
  const QString cpi = QString::number(100 + 50 * Draw(300));
  QLineEdit& box = *page->Edit(edit.control);
  box.setFocus(Qt::MouseFocusReason);
  box.selectAll();
  QTest::keyClicks(&box, cpi);
  QTest::keyClick(&box, Qt::Key_Return);
  return "type " + cpi.toStdString() + " into " + edit.name;
}

std::string Interleaving::FactoryReset() {
  return Click(kFactoryResetButton) ? "" : "disabled";
}

// As a user clicks: a disabled button does nothing. Whether it was enabled.
bool Interleaving::Click(int button) {
  QPushButton& pushButton = *m_window->Button(button);
  if (!pushButton.isEnabled()) return false;
  pushButton.click();
  return true;
}

std::string Interleaving::PairAnswered() {
  m_showingBoxes.reset();
  m_window->Tab(kTabControl)->setCurrentIndex(kPairingTab);
  m_window->PairingPage().Button(kPairDongleButton)->click();
  return {};
}

std::string Interleaving::PairLeftOpen() {
  if (!m_showingBoxes) {
    m_showingBoxes.reset(new MessageBoxSeam::Recorder(MessageBoxSeam::Record()));
    m_showingBoxes->ShowOpened();
  }
  m_window->Tab(kTabControl)->setCurrentIndex(kPairingTab);
  m_window->PairingPage().Button(kPairDongleButton)->click();
  return {};
}

std::string Interleaving::CloseBoxes() {
  int closed = 0;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (box == nullptr || !box->isVisible()) continue;
    box->accept();
    ++closed;
  }
  return std::to_string(closed) + " open";
}

std::string Interleaving::ToggleCable() {
  const bool plugged = !m_model->IsPlugged(Unit::WiredMouse);
  Plug(Unit::WiredMouse, plugged);
  return plugged ? "plugged" : "pulled";
}

std::string Interleaving::ToggleReceiver() {
  const bool plugged = !m_model->IsPlugged(Unit::Receiver);
  Plug(Unit::Receiver, plugged);
  return plugged ? "plugged" : "pulled";
}

std::string Interleaving::BatteryReport() {
  const Unit unit = SomePluggedUnit();
  const auto level = static_cast<uint8_t>(1 + Draw(100));
  m_model->SendEvent(unit, event_code::kBattery, level);
  return std::string(unit == Unit::WiredMouse ? "cable, " : "receiver, ") + std::to_string(level);
}

// The receiver loses the mouse, and the mouse, back in range, reports its battery.
std::string Interleaving::LinkLostAndBack() {
  const uint8_t lost = Pick(kLinkLostArguments);
  m_model->SendEvent(Unit::Receiver, event_code::kLink, lost);
  m_model->SendEvent(Unit::Receiver, event_code::kBattery, m_model->Mouse().battery);
  return "link " + std::to_string(lost);
}

// A rate changed on the mouse itself races with every write of the general group queued around
// its report: the mouse keeps whichever comes last, the window whichever it handles last. So the
// report goes out with no other work under way, and is handled before the next operation.
// Through the receiver the mouse holds the new rate; on the cable it reports the cable's rate
// and keeps the stored one.
std::string Interleaving::PollingRateReport() {
  SettleQuietly();
  const bool cable = m_model->IsPlugged(Unit::WiredMouse);
  const uint8_t rate = cable ? kPollingRate1000 : Pick(kPollingRates);
  if (!cable) {
    sim::MouseState mouse = m_model->Mouse();
    SettingsRecord record;
    ParseBlock(mouse.block, record);
    record.pollingRate = rate;
    WriteRecordToBlock(record, mouse.block);
    m_model->SetMouse(mouse);
  }
  m_model->SendEvent(cable ? Unit::WiredMouse : Unit::Receiver, event_code::kPollingRate, rate);
  SettleQuietly();
  return "rate code " + std::to_string(rate);
}

std::string Interleaving::MouseMoves() {
  const Unit unit = SomePluggedUnit();
  m_model->SendMouseMotion(unit, static_cast<int16_t>(Draw(41) - 20),
                           static_cast<int16_t>(Draw(41) - 20));
  return unit == Unit::WiredMouse ? "cable" : "receiver";
}

// As the system's close request does; the next copy of the tool starts with fresh globals.
std::string Interleaving::CloseAndRestart() {
  m_window->PostQuitMessage();
  const std::string events = HandleEvents();
  m_window.reset();
  ResetDeviceGlobals();
  StartWindow();
  return "closed after " + events;
}

std::vector<std::string> Interleaving::Mismatches() {
  if (!SettleQuietly()) return {"the window's work did not end"};
  const bool cable = m_model->IsPlugged(Unit::WiredMouse);
  const bool receiver = m_model->IsPlugged(Unit::Receiver);
  const char* expected = cable ? kWiredText : receiver ? kWirelessText : kNotAvailableText;
  const Connection expectedConnection = cable      ? Connection::Wired
                                        : receiver ? Connection::Wireless
                                                   : Connection::NoDevice;
  const Shown shown{m_window->Label(kConnectionLabel)->text(), ConnectionState, g_appliedSettings};
  SettingsRecord held;
  ParseBlock(m_model->Mouse().block, held);

  std::vector<std::string> found;
  if (shown.label != QString::fromUtf8(expected)) {
    found.push_back("label \"" + shown.label.toStdString() + "\", expected \"" + expected + "\"");
  }
  if (shown.connection != expectedConnection) {
    found.push_back(std::string("connection state ") + NameOf(shown.connection) + ", expected " +
                    NameOf(expectedConnection));
  }
  const bool connected = shown.connection != Connection::NoDevice;
  if (connected && !(shown.applied == held)) {
    found.push_back("applied settings differ from the mouse's block");
  }
  return found;
}

struct Mismatch {
  uint64_t seed;
  std::vector<std::string> found;
  std::vector<std::string> operations;
};

void PrintMismatch(const Mismatch& mismatch) {
  std::printf("seed %llu:\n", static_cast<unsigned long long>(mismatch.seed));
  for (const std::string& found : mismatch.found) std::printf("  %s\n", found.c_str());
  for (const std::string& operation : mismatch.operations) {
    std::printf("    %s\n", operation.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Mismatches show as they are found, also when the output goes to a file.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const int count = argc > 1 ? std::atoi(argv[1]) : kDefaultCount;
  if (count < 1) {
    std::fprintf(stderr, "usage: %s [count [seed]]\n", argv[0]);
    return 2;
  }
  const uint64_t firstSeed =
      argc > 2 ? std::strtoull(argv[2], nullptr, 10) : std::random_device{}();
  const std::string runtimeDir = bench::MakePrivateRuntimeDir("bench-interleavings");
  if (runtimeDir.empty()) return 1;
  setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
  QApplication application(argc, argv);
  static VirtualClock clock;
  SetClock(clock);
  // Boxes that wait are answered at once; PairLeftOpen lets others stay open.
  const auto boxes = MessageBoxSeam::Record();
  std::printf("seeds %llu to %llu\n", static_cast<unsigned long long>(firstSeed),
              static_cast<unsigned long long>(firstSeed + count - 1));

  QElapsedTimer time;
  time.start();
  std::vector<Mismatch> mismatches;
  for (int i = 0; i < count; ++i) {
    const uint64_t seed = firstSeed + static_cast<uint64_t>(i);
    Interleaving interleaving(seed, clock);
    std::vector<std::string> operations = interleaving.Run();
    std::vector<std::string> found = interleaving.Mismatches();
    if (found.empty()) continue;
    mismatches.push_back({seed, std::move(found), std::move(operations)});
    if (mismatches.size() <= kMismatchesShown) PrintMismatch(mismatches.back());
  }
  std::printf("interleavings: %d, run to the end without a crash\n", count);
  std::printf("mismatches: %zu", mismatches.size());
  for (const Mismatch& mismatch : mismatches) {
    std::printf(" %llu", static_cast<unsigned long long>(mismatch.seed));
  }
  std::printf("\ntime: %.1f s\n", static_cast<double>(time.elapsed()) / 1000.0);
  std::filesystem::remove_all(runtimeDir);
  return mismatches.empty() ? 0 : 1;
}
