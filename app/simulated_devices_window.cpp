/*
 * Offers controls that act on a simulated mouse and receiver, so that plugging, reports and faults
 * can be produced by hand. Plugging, what is behind the receiver and the battery level go through
 * Change, which runs them at once or, when the state is shared, on a thread of its own under two
 * locks. The report, movement and fault buttons call the model directly. Plugging also posts
 * arrival or removal notices, one for each interface name the backend lists. MouseUnit decides
 * which unit most of the mouse's reports come from.
 */
#include "simulated_devices_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "device_ids.h"
#include "device_lock.h"
#include "hid_notification_source.h"
#include "listener.h"
#include "message_box.h"
#include "settings_record.h"

namespace k5w {

namespace {
using sim::Behind;
using sim::Unit;

constexpr int kGapToMainWindow = 12;
constexpr int kMaxBatteryLevel = 255;  // a report carries one byte
constexpr int8_t kMotionStep = 4;      // counts of one movement report

// The next command's first read and both re-reads of the busy rule come back busy, so that
// command ends busy.
constexpr int kBusyAnswers = 3;

// One entry of a drop-down list. The value is a plain int so that the same helpers serve an enum,
// a report byte and a product ID; the receiving side casts it back.
struct Choice {
  const char* text;
  int value;
};

constexpr Choice kBehindChoices[] = {
    {"Our mouse", static_cast<int>(Behind::OurMouse)},
    {"A foreign mouse", static_cast<int>(Behind::ForeignMouse)},
    {"No mouse (switched off)", static_cast<int>(Behind::None)},
};
// The last entry sends a value that has no named constant here, to show how an unknown rate is
// taken.
constexpr Choice kPollingRateChoices[] = {
    {"1000 Hz (8)", kPollingRate1000},
    {"2000 Hz (4)", kPollingRate2000},
    {"4000 Hz (2)", kPollingRate4000},
    {"unknown rate (5)", 5},
};
constexpr Choice kLinkChoices[] = {
    {"0xF0", 0xF0},
    {"0xF1", 0xF1},
};
constexpr Choice kIdentityChoices[] = {
    {"our mouse", kWiredProductId},
    {"a foreign mouse", sim::kForeignProductId},
};

// Anything but the wired mouse maps to the receiver's ID, so a new Unit value would need a case
// here.
uint16_t ProductIdOf(Unit unit) {
  return unit == Unit::WiredMouse ? kWiredProductId : kReceiverProductId;
}

template <size_t N>
QComboBox* ChoiceBox(const Choice (&choices)[N], QWidget* parent) {
  // N is deduced from the array, so a list can grow without a count to keep in step. The value
  // travels as item data and is read back with currentData().toInt().
  auto* box = new QComboBox(parent);
  for (const Choice& choice : choices) box->addItem(QString::fromUtf8(choice.text), choice.value);
  return box;
}

// A list of choices with a button that sends the chosen one.
template <size_t N>
QWidget* SendRow(const Choice (&choices)[N], QWidget* parent, std::function<void(int)> send) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  QComboBox* box = ChoiceBox(choices, row);
  auto* button = new QPushButton(QStringLiteral("Send"), row);
  layout->addWidget(box, 1);
  layout->addWidget(button);
  // The row is the context object and the parent of the box, so the connection ends with the row
  // and the captured box pointer is not used after it.
  QObject::connect(button, &QPushButton::clicked, row,
                   [box, send = std::move(send)] { send(box->currentData().toInt()); });
  return row;
}
}  // namespace

// The model, backend and notice source are held by reference and must outlive the window. A null
// shared means that no other program shares the simulated state, and Change then works directly.
SimulatedDevicesWindow::SimulatedDevicesWindow(sim::SimModel& model, HidBackend& backend,
                                               PostedNotificationSource& notices,
                                               sim::SharedSimState* shared)
    : m_model(model), m_backend(backend), m_notices(notices), m_shared(shared) {
  setWindowTitle(QStringLiteral("Simulated devices"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(BuildPlugging());
  layout->addWidget(BuildMouse());
  layout->addWidget(BuildReports());
  layout->addWidget(BuildFaults());
  layout->addStretch();
}

void SimulatedDevicesWindow::ShowBeside(const QWidget& mainWindow) {
  const QRect frame = mainWindow.frameGeometry();
  // QRect::right() is left + width - 1: a frame at x 100 and 800 wide ends at 899, which puts this
  // window at 911. It is moved before it is shown, so that it does not appear elsewhere first.
  move(frame.right() + kGapToMainWindow, frame.top());
  show();
}

QWidget* SimulatedDevicesWindow::BuildPlugging() {
  auto* group = new QGroupBox(QStringLiteral("Plugged in"), this);
  auto* layout = new QVBoxLayout(group);
  struct Plug {
    const char* text;
    Unit unit;
  };
  for (const Plug& plug :
       {Plug{"Mouse cable", Unit::WiredMouse}, Plug{"Receiver", Unit::Receiver}}) {
    auto* box = new QCheckBox(QString::fromUtf8(plug.text), group);
    // Set before the signal is connected, or showing the present state would count as plugging the
    // unit in.
    box->setChecked(m_model.IsPlugged(plug.unit));
    // The unit is captured by value, because plug is gone once the loop ends while the box lives
    // on.
    connect(box, &QCheckBox::toggled, this,
            [this, unit = plug.unit](bool plugged) { SetPlugged(unit, plugged); });
    layout->addWidget(box);
  }
  return group;
}

QWidget* SimulatedDevicesWindow::BuildMouse() {
  auto* group = new QGroupBox(QStringLiteral("Mouse"), this);
  auto* form = new QFormLayout(group);
  QComboBox* behind = ChoiceBox(kBehindChoices, group);
  // The entry is found by its value and not by its position, so the list can be reordered freely.
  behind->setCurrentIndex(behind->findData(static_cast<int>(m_model.Receiver().behind)));
  // activated comes only from a choice by the user, not from setCurrentIndex above.
  connect(behind, &QComboBox::activated, this,
          [this, behind] { SetBehind(static_cast<Behind>(behind->currentData().toInt())); });
  form->addRow(QStringLiteral("Behind the receiver:"), behind);
  auto* battery = new QSpinBox(group);
  // The limit is that of the byte and not of a percentage, so levels above 100 can be reported
  // too.
  battery->setRange(0, kMaxBatteryLevel);
  battery->setSuffix(QStringLiteral(" %"));
  // Set before the connection below, so that opening the window sends no battery report.
  battery->setValue(m_model.Mouse().battery);
  connect(battery, &QSpinBox::valueChanged, this, &SimulatedDevicesWindow::SetBattery);
  form->addRow(QStringLiteral("Battery level:"), battery);
  auto* move = new QPushButton(QStringLiteral("Move the mouse"), group);
  connect(move, &QPushButton::clicked, this, &SimulatedDevicesWindow::MoveMouse);
  form->addRow(move);
  return group;
}

QWidget* SimulatedDevicesWindow::BuildReports() {
  auto* group = new QGroupBox(QStringLiteral("Reports"), this);
  auto* form = new QFormLayout(group);
  form->addRow(QStringLiteral("Polling rate:"),
               SendRow(kPollingRateChoices, group, [this](int argument) {
                 // The arguments in the list all fit in a byte, so the cast loses nothing.
                 SendPollingRateReport(static_cast<uint8_t>(argument));
               }));
  form->addRow(QStringLiteral("Wireless link lost:"),
               SendRow(kLinkChoices, group,
                       [this](int argument) { SendLinkReport(static_cast<uint8_t>(argument)); }));
  form->addRow(QStringLiteral("Mouse identity:"),
               SendRow(kIdentityChoices, group, [this](int productId) {
                 // Product IDs have 16 bits, so this report takes a wider cast than the two above.
                 SendIdentityReport(static_cast<uint16_t>(productId));
               }));
  return group;
}

QWidget* SimulatedDevicesWindow::BuildFaults() {
  auto* group = new QGroupBox(QStringLiteral("Fault in the next command"), this);
  auto* layout = new QHBoxLayout(group);
  auto* busy = new QPushButton(QStringLiteral("Busy"), group);
  auto* failed = new QPushButton(QStringLiteral("Failed transfer"), group);
  // Both buttons only prepare the model; the fault shows when a later command reaches it.
  connect(busy, &QPushButton::clicked, this, &SimulatedDevicesWindow::ArmBusy);
  connect(failed, &QPushButton::clicked, this, &SimulatedDevicesWindow::ArmFailedTransfer);
  layout->addWidget(busy);
  layout->addWidget(failed);
  return group;
}

void SimulatedDevicesWindow::SetPlugged(Unit unit, bool plugged) {
  Change([this, unit, plugged] {
    // Tested inside the change and not before it: when the change runs later on its own thread,
    // the unit may already be in the wanted state, and a second notice would then be posted for
    // nothing.
    if (m_model.IsPlugged(unit) == plugged) return;
    if (plugged) {
      // Plugging comes before the names are taken, the reverse of removal, because the backend has
      // to list the unit to name its interfaces.
      m_model.Plug(unit, true);
      Notify(DeviceChange::Arrival, InterfaceNames(unit));
    } else {
      // The names are taken while the device is still listed.
      const std::vector<std::string> names = InterfaceNames(unit);
      m_model.Plug(unit, false);
      Notify(DeviceChange::Removal, names);
    }
  });
}

void SimulatedDevicesWindow::SetBehind(Behind behind) {
  Change([this, behind] { m_model.SetBehind(behind); });
}

void SimulatedDevicesWindow::SetBattery(int level) {
  Change([this, level] {
    // The mouse's state is read inside the change and written back whole, so only the battery
    // level differs from what the model holds at that moment. The spin box's range keeps the level
    // within the byte.
    sim::MouseState mouse = m_model.Mouse();
    mouse.battery = static_cast<uint8_t>(level);
    m_model.SetMouse(mouse);
    // The mouse reports a new level by itself.
    m_model.SendEvent(MouseUnit(), event_code::kBattery, mouse.battery);
  });
}

void SimulatedDevicesWindow::SendPollingRateReport(uint8_t argument) {
  // The report comes from the cable's unit when that is plugged in, otherwise from the receiver.
  m_model.SendEvent(MouseUnit(), event_code::kPollingRate, argument);
}

void SimulatedDevicesWindow::SendLinkReport(uint8_t argument) {
  // The link is the receiver's own, so this report comes from it even while the cable is plugged
  // in.
  m_model.SendEvent(Unit::Receiver, event_code::kLink, argument);
}

void SimulatedDevicesWindow::SendIdentityReport(uint16_t productId) {
  // The identity travels in the product ID parameter; the one-byte argument is not needed and
  // stays 0.
  m_model.SendEvent(MouseUnit(), event_code::kIdentity, 0, productId);
}

void SimulatedDevicesWindow::MoveMouse() {
  const Unit unit = MouseUnit();
  // A receiver with no mouse behind it has no movement to pass on.
  if (unit == Unit::Receiver && m_model.Receiver().behind == Behind::None) return;
  // The same step on both axes makes the movement diagonal.
  m_model.SendMouseMotion(unit, kMotionStep, kMotionStep);
}

void SimulatedDevicesWindow::ArmBusy() {
  m_model.AnswerBusy(kBusyAnswers);
}

void SimulatedDevicesWindow::ArmFailedTransfer() {
  m_model.FailTransfer(sim::TransferOp::SetFeature, 1, hid_error::kGenFailure);
}

std::vector<std::string> SimulatedDevicesWindow::InterfaceNames(Unit unit) {
  std::vector<std::string> names;
  // Names come from the backend's listing, so a unit that is not listed gives an empty vector, and
  // Notify then posts nothing.
  for (const HidInterfaceInfo& info : m_backend.Enumerate(kVendorId, ProductIdOf(unit))) {
    names.push_back(info.path);
  }
  return names;
}

void SimulatedDevicesWindow::Notify(DeviceChange kind, const std::vector<std::string>& names) {
  // A unit with two interfaces produces two notices of the same kind, in the order of the listing.
  for (const std::string& name : names) m_notices.Post({kind, name});
}

// Shared with other programs, a change may wait for them as long as any exchange: it is made on
// a thread of its own, so the window never stops answering, and like every exchange of this
// program it takes the in-process lock before the lock the programs share.
void SimulatedDevicesWindow::Change(std::function<void()> change) {
  // Without shared state the change runs on the caller's thread and is finished when this returns;
  // with it, the change may still be waiting.
  if (m_shared == nullptr) {
    change();
    return;
  }
  // The change is moved into the task, because the caller's function object is gone by the time it
  // runs.
  m_changes.Start(
      [this, change = std::move(change)] {
        // Held to the end of the task, so it covers the whole wait for the shared lock as well as
        // the change.
        const CCriticalSectionAutoLock inProcess(&g_deviceLock);
        DeviceHolder holder;
        // True means the change was made. Otherwise holder names the program that kept the lock,
        // and the message is built from it.
        if (m_shared->Change(change, holder)) return;
        const QString text = QString::fromStdString(AnotherProgramText(holder) +
                                                    "; the simulated devices were not changed.");
        // Widgets belong to the user-interface thread, so the box is opened there. The text is
        // captured by value, since this task's locals are gone by then.
        m_changes.OnUi([this, text] { OpenMessageBox(this, text); });
      },
      nullptr);
}

Unit SimulatedDevicesWindow::MouseUnit() const {
  // The cable wins when both units are plugged in. With neither plugged in the answer is still the
  // receiver, so callers get a unit but no promise that it is present.
  return m_model.IsPlugged(Unit::WiredMouse) ? Unit::WiredMouse : Unit::Receiver;
}

}  // namespace k5w
