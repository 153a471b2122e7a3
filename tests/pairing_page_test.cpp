/*
 * Presses the pairing page's three buttons against simulated devices and checks which unit gets
 * which requests, in what order, and what the user is told. A test plugs units in, and most then
 * call Connect, which sets the connection globals, opens the device and empties the log. After the
 * press, Requests() turns the logged feature writes into names to compare with the expected list.
 * The model, the clock and the device globals outlast a single press, so tests with several cases
 * clear or reconnect before each one.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "clock.h"
#include "commands.h"
#include "connection.h"
#include "device_ids.h"
#include "inline_sequences.h"
#include "message_box.h"
#include "pairing_page.h"
#include "qt_print.h"
#include "sim_fixture.h"
#include "transport.h"

namespace k5w {
namespace {

using Sent = std::vector<std::string>;

constexpr int kPairDongleButton = 1025;
constexpr int kPairDefaultButton = 1043;
constexpr int kGetPairDataButton = 1039;

// Expected once for a click on the pair button, also where no pairing request could be sent.
const QString kInstruction = QStringLiteral("Hold LMB, RMB and MMB for 3 seconds");

// Names of the requests the pairing page can send, by command byte and parameter byte.
struct RequestName {
  uint8_t command;
  uint8_t parameter;
  const char* name;
};
// The two link checks share a command byte and differ only in the parameter, so a lookup has to
// match both bytes.
constexpr RequestName kRequestNames[] = {
    {command_code::kLinkCheck, kLinkCheckParam, "LinkCheck"},
    {command_code::kLinkCheck, kLinkCheckAltParam, "LinkCheckAlt"},
    {command_code::kPairDongle, 0, "PairDongle"},
    {command_code::kPairDefault, 0, "PairDefault"},
    {command_code::kGetPairData, 0, "GetPairData"},
};

// Reads the command from byte 1 and the parameter from byte 2. A request that is not in the table
// keeps its number, as in "mouse command 9", so an unexpected write fails the comparison instead
// of dropping out of it.
std::string NameOf(const sim::TransferRecord& record) {
  const std::string unit = record.unit == sim::Unit::Receiver ? "receiver " : "mouse ";
  for (const RequestName& request : kRequestNames) {
    if (record.bytes[1] == request.command && record.bytes[2] == request.parameter) {
      return unit + request.name;
    }
  }
  return unit + "command " + std::to_string(record.bytes[1]);
}

// Passes every sleep on; the first one also runs an action, as an event handled while a
// command waits would.
class ActingClock final : public Clock {
 public:
  ActingClock(Clock& inner, std::function<void()> action)
      : inner_(inner), action_(std::move(action)) {}
  void Sleep(Millis duration) override {
    inner_.Sleep(duration);
    // The member is emptied before the action runs: an action that sleeps through this clock
    // itself then finds nothing to run, instead of starting itself again without end.
    if (auto action = std::exchange(action_, nullptr)) action();
  }
  Millis Now() const override { return inner_.Now(); }

 private:
  // Borrowed, so the inner clock has to outlive this one.
  Clock& inner_;
  std::function<void()> action_;
};

// The page shown in a host window, with the simulated devices behind it.
class PairingPageTest : public test::SimFixture {
 protected:
  PairingPageTest() {
    page.SetSequenceHost(sequences);
    page.Create(&host);
    host.resize(page.size());
    page.show();
    host.show();
    host.activateWindow();
    // Qt gives a widget the focus only in an active window, so the key presses below depend on
    // this wait.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&host));
  }

  // The window's state once it found its device.
  void Connect(Connection connection) {
    // The units have to be plugged in before this call: the receiver flag is read from the model
    // here, and the open below must succeed.
    ConnectionState = connection;
    g_receiverPresent = model_->IsPlugged(sim::Unit::Receiver) ? 1 : 0;
    // Only Wired picks the mouse; any other value opens the receiver.
    const uint16_t product = connection == Connection::Wired ? kWiredProductId : kReceiverProductId;
    ASSERT_TRUE(OpenDevice(kVendorId, product));
    // Drops what opening the device may have logged or slept, so that a test sees only what its
    // own press caused.
    model_->ClearLog();
    clock_.ClearSleeps();
  }

  // The requests written since the last Connect or ClearLog, in order.
  Sent Requests() const {
    Sent sent;
    for (const sim::TransferRecord& record : model_->Log()) {
      // Other transfers in the log are skipped, so the expected lists hold requests only.
      if (record.op == sim::TransferOp::SetFeature) sent.push_back(NameOf(record));
    }
    return sent;
  }

  QPushButton& Button(int id) { return *page.Button(id); }
  void ClickPairDongle() { QTest::mouseClick(&Button(kPairDongleButton), Qt::LeftButton); }

  // Members are destroyed in reverse order: the page goes first, while its host and the sequences
  // it was given still exist.
  test::InlineSequences sequences;
  QWidget host;
  CPair page;
};

// A key that acted twice, say on press and again on release, would show up as a doubled request
// list or a second instruction.
TEST_F(PairingPageTest, EachPressOfPairDonglePairsOnce) {
  PlugReceiver();
  Connect(Connection::Wireless);
  QPushButton& button = Button(kPairDongleButton);
  const std::function<void()> presses[] = {
      [&] { QTest::keyClick(&button, Qt::Key_Space); },
      [&] { QTest::keyClick(&button, Qt::Key_Return); },
      [&] { QTest::keyClick(&button, Qt::Key_Enter); },
      [&] { ClickPairDongle(); },
  };
  for (size_t i = 0; i < std::size(presses); ++i) {
    SCOPED_TRACE(i);
    model_->ClearLog();
    button.setFocus(Qt::TabFocusReason);
    auto recorder = MessageBoxSeam::Record();

    presses[i]();

    EXPECT_EQ(Requests(), Sent({"receiver LinkCheck", "receiver PairDongle"}));
    EXPECT_EQ(recorder.Texts(), QStringList({kInstruction}));
    EXPECT_TRUE(model_->Receiver().pairing);
    EXPECT_EQ(g_receiverOpenedWhileWired, 0);
  }
}

TEST_F(PairingPageTest, PairingWhileWiredLeavesTheReceiverOpenAndSaysSo) {
  PlugWired();
  PlugReceiver();
  Connect(Connection::Wired);
  auto recorder = MessageBoxSeam::Record();

  ClickPairDongle();

  EXPECT_EQ(Requests(), Sent({"receiver LinkCheck", "receiver PairDongle"}));
  EXPECT_EQ(g_receiverOpenedWhileWired, 1);
  model_->ClearLog();
  // Called without the page: that this check reaches the receiver shows which device the click
  // left open, although the connection is still Wired.
  EXPECT_EQ(LinkCheck(), kStatusSuccess);
  EXPECT_EQ(Requests(), Sent({"receiver LinkCheck"}));
  EXPECT_EQ(recorder.Texts(), QStringList({kInstruction}));
}

TEST_F(PairingPageTest, WithoutReceiverNothingIsSentButTheInstructionShows) {
  PlugWired();
  Connect(Connection::Wired);
  auto recorder = MessageBoxSeam::Record();

  ClickPairDongle();

  EXPECT_EQ(Requests(), Sent());
  EXPECT_EQ(g_receiverOpenedWhileWired, 0);
  EXPECT_EQ(recorder.Texts(), QStringList({kInstruction}));
}

// Status 8 is answered once, so the first check fails, the alternate one passes and pairing
// follows. With no mouse behind the receiver both fail, and the list ends without PairDongle.
TEST_F(PairingPageTest, PairDongleIsSentOnlyWhenEitherLinkCheckPasses) {
  struct Case {
    const char* name;
    std::function<void(sim::SimModel&)> arrange;
    Sent sent;
  };
  const Case cases[] = {
      {"first check fails",
       [](sim::SimModel& model) { model.OverrideStatus(command_code::kLinkCheck, 8, 1); },
       {"receiver LinkCheck", "receiver LinkCheckAlt", "receiver PairDongle"}},
      {"both checks fail",
       [](sim::SimModel& model) {
         // Nothing in the loop puts the mouse back behind the receiver, so a case that needs the
         // link has to stand before this one.
         sim::ReceiverState receiver = model.Receiver();
         receiver.behind = sim::Behind::None;
         model.SetReceiver(receiver);
       },
       {"receiver LinkCheck", "receiver LinkCheckAlt"}},
  };
  PlugReceiver();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Connect(Connection::Wireless);
    c.arrange(*model_);
    auto recorder = MessageBoxSeam::Record();

    ClickPairDongle();

    EXPECT_EQ(Requests(), c.sent);
    EXPECT_EQ(recorder.Texts(), QStringList({kInstruction}));
  }
}

TEST_F(PairingPageTest, AClickWhilePairingRunsIsIgnored) {
  PlugReceiver();
  Connect(Connection::Wireless);
  // The second click arrives inside the first sleep of the first one, while its command is still
  // under way; the expected lists are those of a single click.
  ActingClock clock(clock_, [this] { Button(kPairDongleButton).click(); });
  SetClock(clock);
  auto recorder = MessageBoxSeam::Record();

  ClickPairDongle();

  // The acting clock is local to this test, so the fixture's clock has to be back in place before
  // it goes out of scope.
  SetClock(clock_);
  EXPECT_EQ(Requests(), Sent({"receiver LinkCheck", "receiver PairDongle"}));
  EXPECT_EQ(recorder.Texts(), QStringList({kInstruction}));
}

TEST_F(PairingPageTest, PairDefaultRetriesOnceAfterStatus8) {
  struct Case {
    uint8_t status;  // PairDefault's answer
    int times;       // how often it answers so; -1: every time
    Sent sent;
    std::vector<Millis> sleeps;
  };
  // A plain answer costs one sleep of 300. Busy adds 400 and 600 without sending again. Status 8
  // brings in the alternate link check, which adds 300 and 100, then a second PairDefault with its
  // own 300; if that gets 8 too, one more link check follows and the page gives up. Status 5 is
  // sent again at once, with no link check between.
  const Case cases[] = {
      {kStatusSuccess, -1, {"PairDefault"}, {Millis{300}}},
      {kStatusBusy, -1, {"PairDefault"}, {Millis{300}, Millis{400}, Millis{600}}},
      {8,
       1,
       {"PairDefault", "LinkCheckAlt", "PairDefault"},
       {Millis{300}, Millis{300}, Millis{100}, Millis{300}}},
      {8,
       -1,
       {"PairDefault", "LinkCheckAlt", "PairDefault", "LinkCheckAlt"},
       {Millis{300}, Millis{300}, Millis{100}, Millis{300}, Millis{300}, Millis{100}}},
      {5, -1, {"PairDefault", "PairDefault"}, {Millis{300}, Millis{300}}},
  };
  PlugWired();
  PlugReceiver();
  // The button is hidden, so it is pressed below with click() and not with the mouse.
  ASSERT_FALSE(Button(kPairDefaultButton).isVisible());
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.status) << " times " << c.times);
    // The requests go to the receiver even though the connection is Wired, so each case starts by
    // opening the mouse again.
    Connect(Connection::Wired);
    model_->OverrideStatus(command_code::kPairDefault, c.status, c.times);

    Button(kPairDefaultButton).click();

    Sent expected;
    for (const std::string& name : c.sent) expected.push_back("receiver " + name);
    EXPECT_EQ(Requests(), expected);
    EXPECT_EQ(clock_.Sleeps(), c.sleeps);
    // An override with -1 has no end of its own and would answer in the next case too.
    model_->ClearFaults();
  }
}

TEST_F(PairingPageTest, PairDefaultWithoutReceiverClosesTheDeviceAndSendsNothing) {
  PlugWired();
  Connect(Connection::Wired);

  Button(kPairDefaultButton).click();

  EXPECT_EQ(Requests(), Sent());
  // Connect left the mouse open; the press closes it, and with no receiver there is nothing to
  // open in its place.
  EXPECT_EQ(g_deviceHandle, nullptr);
}

TEST_F(PairingPageTest, GetPairDataAsksTheDeviceOfTheConnection) {
  struct Case {
    const char* name;
    Connection connection;
    bool wiredPlugged;
    bool receiverPlugged;
    sim::Behind behind;
    Sent sent;
  };
  // The connection picks the unit and there is no falling back: a wired connection whose mouse is
  // gone sends nothing, even with a receiver plugged in. Only the wireless path checks the link
  // first, and it asks for the pair data only if a check passes.
  const Case cases[] = {
      {"wired", Connection::Wired, true, true, sim::Behind::OurMouse, {"mouse GetPairData"}},
      {"wired, mouse gone", Connection::Wired, false, true, sim::Behind::OurMouse, {}},
      {"wireless",
       Connection::Wireless,
       false,
       true,
       sim::Behind::OurMouse,
       {"receiver LinkCheck", "receiver GetPairData"}},
      {"wireless, no link",
       Connection::Wireless,
       false,
       true,
       sim::Behind::None,
       {"receiver LinkCheck", "receiver LinkCheckAlt"}},
      {"nothing plugged", Connection::NoDevice, false, false, sim::Behind::OurMouse, {}},
  };
  ASSERT_FALSE(Button(kGetPairDataButton).isVisible());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model_->Plug(sim::Unit::WiredMouse, c.wiredPlugged);
    model_->Plug(sim::Unit::Receiver, c.receiverPlugged);
    sim::ReceiverState receiver = model_->Receiver();
    receiver.behind = c.behind;
    model_->SetReceiver(receiver);
    // Set directly, because Connect insists on a successful open, which the cases with a missing
    // unit cannot give.
    ConnectionState = c.connection;
    model_->ClearLog();

    Button(kGetPairDataButton).click();

    EXPECT_EQ(Requests(), c.sent);
  }
}

}  // namespace
}  // namespace k5w
