#include "mouse_bus_object.h"

#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QXmlStreamReader>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "commands.h"
#include "gate.h"
#include "listener.h"
#include "locked_backend.h"
#include "main_window_fixture.h"
#include "mouse_bus_client.h"
#include "mouse_interface_xml.h"
#include "qt_print.h"

namespace k5w {
namespace {

using sim::Unit;
using test::MouseBusClient;
using test::PropertiesChange;

// The properties as a client reads them, each with the type it arrived as: "uchar 85".
using Shown = std::map<std::string, std::string>;

Shown Typed(const QVariantMap& properties) {
  Shown shown;
  for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
    const QVariant& value = it.value();
    // A byte would read as a character.
    const QString text = value.metaType() == QMetaType::fromType<uchar>()
                             ? QString::number(value.value<uchar>())
                             : value.toString();
    shown[it.key().toStdString()] = std::string(value.typeName()) + " " + text.toStdString();
  }
  return shown;
}

struct Mouse {
  const char* connection;
  int level;
  bool charging;
  const char* mouseFirmware;
  const char* receiverFirmware;
};

Shown Typed(const Mouse& mouse) {
  return {
      {"Connection", std::string("QString ") + mouse.connection},
      {"BatteryLevel", "uchar " + std::to_string(mouse.level)},
      {"Charging", mouse.charging ? "bool true" : "bool false"},
      {"MouseFirmware", std::string("QString ") + mouse.mouseFirmware},
      {"ReceiverFirmware", std::string("QString ") + mouse.receiverFirmware},
  };
}

// The state the changes lead to from before. Each change must carry the mouse's interface and
// only properties of it whose values it changes.
QVariantMap Replay(QVariantMap state, const std::vector<PropertiesChange>& changes) {
  for (const PropertiesChange& change : changes) {
    EXPECT_EQ(change.interface, test::kMouseInterfaceName);
    EXPECT_TRUE(change.invalidated.isEmpty());
    EXPECT_FALSE(change.changed.isEmpty()) << "a signal that changes nothing";
    for (auto it = change.changed.cbegin(); it != change.changed.cend(); ++it) {
      EXPECT_TRUE(state.contains(it.key())) << "not a property: " << it.key().toStdString();
      EXPECT_TRUE(state.value(it.key()) != it.value())
          << it.key().toStdString() << " sent without a change";
      state[it.key()] = it.value();
    }
  }
  return state;
}

// Holds the device thread at its first claim of a device once told to, until the gate opens.
class GateLock final : public CrossProcessLock {
 public:
  bool TryLock() override {
    if (holdOn_ == std::this_thread::get_id()) gate.Wait();
    return true;
  }
  void Unlock() override {}
  DeviceHolder Holder() const override { return {}; }
  void HoldOn(std::thread::id thread) { holdOn_ = thread; }

  test::Gate gate;

 private:
  std::atomic<std::thread::id> holdOn_;
};

constexpr char kWindowConnection[] = "k5w-window";

// The main window over the simulated devices with its object on a private session bus, on a
// connection of the window's own, and a panel's client on another.
class MouseBusTest : public test::MainWindowFixture {
 protected:
  MouseBusTest() { SetHidBackend(locked_); }
  ~MouseBusTest() override {
    published_.reset();
    QDBusConnection::disconnectFromBus(kWindowConnection);
  }

  static QDBusConnection WindowBus() {
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, kWindowConnection);
  }

  // Makes the window and its object, offered on the bus, and the client following its changes;
  // the window's start-up is left to the test.
  CUpdaterDlg& MakePublishedWindow() {
    window_ = std::make_unique<CUpdaterDlg>(notices_);
    published_.emplace(*window_);
    EXPECT_EQ(published_->Publish(WindowBus()), MouseBusObject::Publication::Published);
    EXPECT_TRUE(client_.Follow(recorder_));
    // A round trip after the match rule, so that no later signal can pass it by.
    EXPECT_EQ(client_.NameOwner(), WindowBus().baseService());
    return *window_;
  }
  CUpdaterDlg& StartOnBus() {
    MakePublishedWindow();
    window_->Initialize();
    Settle();
    return *window_;
  }

  // Waits until the client reads the properties given; what it read last.
  Shown WaitForProperties(const Shown& expected) {
    Shown read;
    WaitUntil([&] {
      read = Typed(client_.Properties());
      return read == expected;
    });
    return read;
  }

  // Waits until the recorded changes lead from before to what the client reads, and returns
  // them.
  std::vector<PropertiesChange> ChangesFrom(const QVariantMap& before) {
    QVariantMap now;
    WaitUntil([&] {
      Settle();
      now = client_.Properties();
      QVariantMap state = before;
      for (const PropertiesChange& change : recorder_.changes) state.insert(change.changed);
      return state == now;
    });
    EXPECT_EQ(Typed(Replay(before, recorder_.changes)), Typed(now));
    return recorder_.changes;
  }

  QDBusMessage Refresh() {
    return client_.Call(test::kMouseInterfaceName, QStringLiteral("Refresh"));
  }

  int BatteryReads() {
    const std::vector<test::SentCommand> sent = Commands();
    return static_cast<int>(std::count_if(sent.begin(), sent.end(), [](const auto& command) {
      return command.code == command_code::kGetBatteryLevel;
    }));
  }

  GateLock lock_;
  test::LockedBackend locked_{counter_, lock_};
  MouseBusClient client_{QStringLiteral("k5w-panel")};
  test::PropertiesChangeRecorder recorder_;
  std::optional<MouseBusObject> published_;
};

struct ConnectionCase {
  const char* name;
  bool wired;
  bool receiver;
  uint8_t battery;
  uint16_t receiverFirmware;
  Mouse expected;
};

void PrintTo(const ConnectionCase& c, std::ostream* os) {
  *os << c.name;
}

const ConnectionCase kConnectionCases[] = {
    {"NoDevice", false, false, 85, 0x0105, {"none", 0, false, "", ""}},
    {"Wired", true, false, 85, 0x0105, {"wired", 85, true, "1.03", ""}},
    {"WiredAndFullBesideTheReceiver",
     true,
     true,
     100,
     0x0105,
     {"wired", 100, false, "1.03", "1.05"}},
    {"Wireless", false, true, 85, 0x0105, {"wireless", 85, false, "1.03", "1.05"}},
    // The mouse reports levels above 100 as well.
    {"WirelessAboveFull", false, true, 150, 0x0105, {"wireless", 100, false, "1.03", "1.05"}},
    // Such receiver versions are not shown.
    {"WirelessWithReceiver2_00", false, true, 85, 0x0200, {"wireless", 85, false, "1.03", ""}},
};

class MouseBusConnectionTest : public MouseBusTest,
                               public ::testing::WithParamInterface<ConnectionCase> {};

TEST_P(MouseBusConnectionTest, PropertiesShowTheConnectionAsTheWindowDoes) {
  const ConnectionCase& c = GetParam();
  sim::MouseState mouse = model_->Mouse();
  mouse.battery = c.battery;
  model_->SetMouse(mouse);
  sim::ReceiverState receiver = model_->Receiver();
  receiver.firmware = c.receiverFirmware;
  model_->SetReceiver(receiver);
  if (c.wired) PlugWired();
  if (c.receiver) PlugReceiver();

  StartOnBus();

  EXPECT_EQ(WaitForProperties(Typed(c.expected)), Typed(c.expected));
  // The signals led there from the values before the start.
  const QVariantMap atStart = {{"Connection", QStringLiteral("none")},
                               {"BatteryLevel", QVariant::fromValue<uchar>(0)},
                               {"Charging", false},
                               {"MouseFirmware", QString()},
                               {"ReceiverFirmware", QString()}};
  ChangesFrom(atStart);
}

INSTANTIATE_TEST_SUITE_P(States, MouseBusConnectionTest, ::testing::ValuesIn(kConnectionCases),
                         [](const auto& p) { return std::string(p.param.name); });

struct BatteryReportCase {
  const char* name;
  Unit unit;
  uint8_t battery;
  uint8_t reported;
  Shown changed;
};

void PrintTo(const BatteryReportCase& c, std::ostream* os) {
  *os << c.name;
}

const BatteryReportCase kBatteryReportCases[] = {
    {"Wireless", Unit::Receiver, 85, 12, {{"BatteryLevel", "uchar 12"}}},
    {"WirelessAboveFull", Unit::Receiver, 85, 150, {{"BatteryLevel", "uchar 100"}}},
    {"WiredBelowFull",
     Unit::WiredMouse,
     100,
     80,
     {{"BatteryLevel", "uchar 80"}, {"Charging", "bool true"}}},
};

class MouseBusBatteryTest : public MouseBusTest,
                            public ::testing::WithParamInterface<BatteryReportCase> {};

TEST_P(MouseBusBatteryTest, ABatteryReportSendsTheChangedPropertiesOnly) {
  const BatteryReportCase& c = GetParam();
  sim::MouseState mouse = model_->Mouse();
  mouse.battery = c.battery;
  model_->SetMouse(mouse);
  model_->Plug(c.unit, true);
  StartOnBus();
  const QVariantMap before = client_.Properties();
  ASSERT_FALSE(before.isEmpty());
  recorder_.changes.clear();

  // A report of the level already shown changes nothing, so the first signal is the next one's.
  model_->SendEvent(c.unit, event_code::kBattery, c.battery);
  model_->SendEvent(c.unit, event_code::kBattery, c.reported);

  ASSERT_TRUE(WaitUntil([this] { return !recorder_.changes.empty(); }));
  EXPECT_EQ(Typed(recorder_.changes.front().changed), c.changed);
  ChangesFrom(before);
}

INSTANTIATE_TEST_SUITE_P(Reports, MouseBusBatteryTest, ::testing::ValuesIn(kBatteryReportCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(MouseBusTest, TheMouseLeavingSendsWhatItsLeavingChanged) {
  PlugReceiver();
  StartOnBus();
  const QVariantMap before = client_.Properties();
  recorder_.changes.clear();

  Unplug(Unit::Receiver);

  ChangesFrom(before);
  EXPECT_EQ(Typed(client_.Properties()), Typed(Mouse{"none", 0, false, "", ""}));
  for (const PropertiesChange& change : recorder_.changes) {
    EXPECT_FALSE(change.changed.contains("Charging")) << "Charging was false all along";
  }
}

struct RefreshCase {
  const char* name;
  bool wired;
  bool receiver;
  // Done to the devices behind the window's back: no notice, no report.
  std::function<void(sim::SimModel&)> change;
  Mouse expected;
};

void PrintTo(const RefreshCase& c, std::ostream* os) {
  *os << c.name;
}

const RefreshCase kRefreshCases[] = {
    {"WirelessBattery",
     false,
     true,
     [](sim::SimModel& model) {
       sim::MouseState mouse = model.Mouse();
       mouse.battery = 40;
       model.SetMouse(mouse);
     },
     {"wireless", 40, false, "1.03", "1.05"}},
    {"WiredFull",
     true,
     false,
     [](sim::SimModel& model) {
       sim::MouseState mouse = model.Mouse();
       mouse.battery = 100;
       model.SetMouse(mouse);
     },
     {"wired", 100, false, "1.03", ""}},
    {"MouseFirmware",
     false,
     true,
     [](sim::SimModel& model) {
       sim::MouseState mouse = model.Mouse();
       mouse.firmware = 0x0104;
       model.SetMouse(mouse);
     },
     {"wireless", 85, false, "1.04", "1.05"}},
    // Without a device the window looks for one first.
    {"ReceiverFoundWithoutNotice",
     false,
     false,
     [](sim::SimModel& model) { model.Plug(Unit::Receiver, true); },
     {"wireless", 85, false, "1.03", "1.05"}},
};

class MouseBusRefreshTest : public MouseBusTest,
                            public ::testing::WithParamInterface<RefreshCase> {};

TEST_P(MouseBusRefreshTest, RefreshShowsWhatChangedBehindTheWindowsBack) {
  const RefreshCase& c = GetParam();
  if (c.wired) PlugWired();
  if (c.receiver) PlugReceiver();
  StartOnBus();
  const Shown before = Typed(client_.Properties());
  c.change(*model_);
  Settle();
  ASSERT_EQ(Typed(client_.Properties()), before) << "the window saw the change by itself";

  const QDBusMessage reply = Refresh();
  ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
  EXPECT_TRUE(reply.arguments().isEmpty());

  EXPECT_EQ(WaitForProperties(Typed(c.expected)), Typed(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Changes, MouseBusRefreshTest, ::testing::ValuesIn(kRefreshCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Refresh answers while the device thread is held in a read; of the requests made meanwhile one
// read follows, and a request after that read has begun gets a read of its own.
TEST_F(MouseBusTest, RefreshAnswersAtOnceAndIsNotQueuedTwice) {
  PlugReceiver();
  CUpdaterDlg& window = StartOnBus();
  ClearRecords();
  lock_.HoldOn(window.DeviceThreadId());

  ASSERT_EQ(Refresh().type(), QDBusMessage::ReplyMessage);
  ASSERT_TRUE(WaitUntil([this] { return lock_.gate.Reached(); }));
  for (int request = 0; request < 3; ++request) {
    EXPECT_EQ(Refresh().type(), QDBusMessage::ReplyMessage) << "request " << request;
  }
  EXPECT_TRUE(window.Busy());
  lock_.gate.Open();
  Settle();
  EXPECT_EQ(BatteryReads(), 2) << "the held read and one for the requests made meanwhile";

  ClearRecords();
  ASSERT_EQ(Refresh().type(), QDBusMessage::ReplyMessage);
  Settle();
  EXPECT_EQ(BatteryReads(), 1);
  EXPECT_EQ(Typed(client_.Properties()), Typed(Mouse{"wireless", 85, false, "1.03", "1.05"}));
}

struct SecondCase {
  const char* name;
  bool sameConnection;
};

// A second object of the tool, on another connection or beside the first on its own, gets
// nothing; the first keeps its name and goes on answering, also once the second is gone.
TEST_F(MouseBusTest, ASecondRegistrationFailsAndTheFirstKeepsTheName) {
  PlugWired();
  StartOnBus();
  const QString owner = WindowBus().baseService();
  const SecondCase cases[] = {{"another connection", false}, {"the same connection", true}};
  for (const SecondCase& c : cases) {
    SCOPED_TRACE(c.name);
    {
      const QDBusConnection bus = c.sameConnection
                                      ? WindowBus()
                                      : QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                                      QStringLiteral("k5w-second"));
      MouseBusObject second(Window());
      EXPECT_EQ(second.Publish(bus), MouseBusObject::Publication::Taken);
      EXPECT_EQ(client_.NameOwner(), owner);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("k5w-second"));
    EXPECT_EQ(client_.NameOwner(), owner);
    EXPECT_EQ(Typed(client_.Properties()), Typed(Mouse{"wired", 85, true, "1.03", ""}));
  }

  // Another program asking to take the name over does not get it either.
  const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> taken =
      client_.Bus().interface()->registerService(test::kBusName,
                                                 QDBusConnectionInterface::ReplaceExistingService,
                                                 QDBusConnectionInterface::DontAllowReplacement);
  ASSERT_TRUE(taken.isValid()) << taken.error().message().toStdString();
  EXPECT_EQ(taken.value(), QDBusConnectionInterface::ServiceNotRegistered);
  EXPECT_EQ(client_.NameOwner(), owner);
}

// Another program that has the name keeps it, also when it lets go: the window neither waits in
// line for it nor says anything, and works on.
TEST_F(MouseBusTest, AnotherProgramsNameIsLeftToIt) {
  ASSERT_TRUE(client_.Bus().registerService(test::kBusName));
  const QString other = client_.Bus().baseService();
  PlugWired();
  window_ = std::make_unique<CUpdaterDlg>(notices_);
  published_.emplace(*window_);

  EXPECT_EQ(published_->Publish(WindowBus()), MouseBusObject::Publication::Taken);
  window_->Initialize();
  EXPECT_EQ(Text(kConnectionLabel), "Wired");
  EXPECT_TRUE(boxes_.Texts().isEmpty());
  EXPECT_EQ(client_.NameOwner(), other);
  ASSERT_TRUE(client_.Bus().unregisterService(test::kBusName));
  EXPECT_EQ(client_.NameOwner(), QString());
}

TEST_F(MouseBusTest, WithoutABusTheWindowWorksAsBefore) {
  PlugWired();
  window_ = std::make_unique<CUpdaterDlg>(notices_);
  published_.emplace(*window_);
  const QDBusConnection nowhere = QDBusConnection::connectToBus(
      QStringLiteral("unix:path=/nonexistent/k5w-bus"), QStringLiteral("k5w-nowhere"));

  EXPECT_EQ(published_->Publish(nowhere), MouseBusObject::Publication::NoBus);
  window_->Initialize();
  EXPECT_EQ(Text(kConnectionLabel), "Wired");
  EXPECT_EQ(Text(kBatteryLabel), "Charging");
  EXPECT_TRUE(boxes_.Texts().isEmpty());
  EXPECT_EQ(client_.NameOwner(), QString());
  QDBusConnection::disconnectFromBus(QStringLiteral("k5w-nowhere"));
}

// An element of introspection data as one line: "property BatteryLevel y read".
std::string ElementLine(const QXmlStreamReader& reader) {
  QStringList parts = {reader.name().toString()};
  for (const char* attribute : {"name", "type", "access", "direction", "value"}) {
    if (reader.attributes().hasAttribute(attribute)) {
      parts << reader.attributes().value(attribute).toString();
    }
  }
  return parts.join(' ').toStdString();
}

// The members of the interface in introspection data, one line each with its arguments and
// annotations in brackets, sorted; empty where the interface is missing.
std::vector<std::string> InterfaceMembers(const QString& xml, const QString& interface) {
  QXmlStreamReader reader(xml);
  std::vector<std::string> members;
  bool inside = false;
  int depth = 0;  // 1 in a member, 2 in one of its arguments or annotations
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement() && !inside) {
      inside = reader.name() == u"interface" && reader.attributes().value("name") == interface;
    } else if (reader.isStartElement() && ++depth == 1) {
      members.push_back(ElementLine(reader));
    } else if (reader.isStartElement()) {
      members.back() += " (" + ElementLine(reader) + ")";
    } else if (reader.isEndElement() && inside) {
      if (depth == 0) inside = false;
      if (depth > 0) --depth;
    }
  }
  EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
  std::sort(members.begin(), members.end());
  return members;
}

TEST_F(MouseBusTest, TheLiveInterfaceIsTheOneInstalled) {
  StartOnBus();
  const QString interface = test::kMouseInterfaceName;
  const std::vector<std::string> installed =
      InterfaceMembers(QString::fromUtf8(test::kMouseInterfaceXml), interface);
  ASSERT_FALSE(installed.empty());

  EXPECT_EQ(InterfaceMembers(client_.Introspect(), interface), installed);
}

}  // namespace
}  // namespace k5w
