#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <atomic>

#include "commands.h"
#include "gate.h"
#include "info_texts.h"
#include "listener.h"
#include "locked_backend.h"
#include "main_window_fixture.h"
#include "other_program_lock.h"

// The window's device work runs first in, first out on its own thread: a box that is open holds
// none of it back, and closing the window stops the work under way at its next exchange and ends
// every thread that reads a device.

namespace k5w {
namespace {

using sim::Unit;

// The lock of a device that another program holds and never lets go. The device thread's first
// try is held at the gate until the test opens it, so that the window can be closed while the
// device thread waits for the other program.
class HeldLock final : public CrossProcessLock {
 public:
  bool TryLock() override {
    ++tries;
    gate.Wait();
    return false;
  }
  void Unlock() override {}
  DeviceHolder Holder() const override { return {4321, "k5wctl"}; }

  test::Gate gate;
  std::atomic<int> tries = 0;
};

class MainWindowDeviceWorkTest : public test::MainWindowFixture {
 protected:
  MainWindowDeviceWorkTest() { boxes_.ShowOpened(); }
  ~MainWindowDeviceWorkTest() override { CloseOpenBoxes(); }

  // The boxes the window has open now.
  static std::vector<QMessageBox*> OpenBoxes() {
    std::vector<QMessageBox*> open;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible()) {
        open.push_back(box);
      }
    }
    return open;
  }
  static void CloseOpenBoxes() {
    for (QMessageBox* box : OpenBoxes()) box->accept();
  }

  // The receiver alone, the window shown, "Pair Dongle" clicked: its box is open.
  CUpdaterDlg& PairingBoxOpen() {
    PlugReceiver();
    CUpdaterDlg& window = Start();
    window.show();
    QTest::mouseClick(PairDongle(), Qt::LeftButton);
    Settle();
    EXPECT_EQ(OpenBoxes().size(), 1u) << "the pairing box";
    return window;
  }
};

// The mouse pairs while the box is up: its cable's arrival is handled at once, not after OK.
TEST_F(MainWindowDeviceWorkTest, ThePairingBoxHoldsBackNoNotice) {
  PairingBoxOpen();

  Plug(Unit::WiredMouse);

  EXPECT_EQ(Text(kConnectionLabel), kWiredText);
  EXPECT_EQ(OpenBoxes().size(), 1u) << "the pairing box is still up";
}

// Quit while the box is up, then notices that come late: the window ends, and they start no
// work.
TEST_F(MainWindowDeviceWorkTest, QuitWhileThePairingBoxIsOpenThenLateNoticesStartNothing) {
  CUpdaterDlg& window = PairingBoxOpen();
  window.HandleDeviceEvent(DeviceEvent{{event_code::kBattery, 40}});

  window.PostQuitMessage();
  ASSERT_TRUE(WaitUntil([&window] { return !window.isVisible(); }));
  Unplug(Unit::Receiver);

  EXPECT_EQ(ConnectionState, Connection::Wireless);
  EXPECT_EQ(Text(kConnectionLabel), kWirelessText);
}

// The receiver pulled out while "Pair Dongle" talks to it and plugged in again while the box is
// open: the window ends on what is plugged in, having handled each in its order.
TEST_F(MainWindowDeviceWorkTest, NoticesDuringPairingAreHandledInTheirOrder) {
  PlugReceiver();
  CUpdaterDlg& window = Start();
  window.show();
  QTest::mouseClick(PairDongle(), Qt::LeftButton);
  Unplug(Unit::Receiver);
  ASSERT_EQ(OpenBoxes().size(), 1u) << "the pairing box";
  EXPECT_EQ(Text(kConnectionLabel), kNotAvailableText);

  Plug(Unit::Receiver);

  EXPECT_EQ(Text(kConnectionLabel), kWirelessText);
  EXPECT_TRUE(Enabled(kFactoryResetButton));
  EXPECT_TRUE(PairDongle()->isEnabled());
  EXPECT_EQ(window.MouseLink(), kMouseLinkOurs);
}

// Closing while the first status display waits for another program ends that wait at once; no
// further exchange is tried, and no thread that read a device outlives the window.
TEST_F(MainWindowDeviceWorkTest, ClosingEndsAWaitForAnotherProgramAndEveryReadingThread) {
  HeldLock lock;
  test::LockedBackend held(counter_, lock);
  SetHidBackend(held);
  PlugReceiver();
  window_ = std::make_unique<CUpdaterDlg>(notices_);
  window_->Initialize();
  window_->show();
  ASSERT_TRUE(WaitUntil([&lock] { return lock.gate.Reached(); }));

  window_->PostQuitMessage();
  QTest::qWait(50);
  EXPECT_TRUE(window_->isVisible()) << "the window waits for the work under way";
  lock.gate.Open();
  ASSERT_TRUE(WaitUntil([this] { return !window_->isVisible(); }));
  EXPECT_EQ(lock.tries, 1) << "the wait ended at the close, with no try after it";
  EXPECT_TRUE(Commands().empty());
  EXPECT_TRUE(boxes_.Texts().empty()) << "a wait cut short by closing is no news";

  window_.reset();
  EXPECT_EQ(ListenerThreadCount(), 0);
  // The command interface stays open with the device link; the readers closed theirs.
  EXPECT_EQ(counter_.OpenDevices(), 1);
  SetHidBackend(counter_);
}

// The first status display gave up on the cable because another program held the mouse. Once
// it has finished and the user closes the box, the window reads the mouse.
TEST_F(MainWindowDeviceWorkTest, AfterGivingUpOnAHeldMouseClosingTheBoxTriesAgain) {
  test::OtherProgramLock otherProgram;
  otherProgram.triesWhileHeld = test::OtherProgramLock::kNever;
  test::LockedBackend locked(counter_, otherProgram);
  SetHidBackend(locked);
  PlugWired();
  CUpdaterDlg& window = Start();
  window.show();
  ASSERT_EQ(OpenBoxes().size(), 1u) << "the device-held box";
  EXPECT_TRUE(Text(kMouseVersionLabel).isEmpty());
  EXPECT_FALSE(Enabled(kFactoryResetButton));

  otherProgram.triesWhileHeld = 0;
  CloseOpenBoxes();

  EXPECT_TRUE(Enabled(kFactoryResetButton));
  EXPECT_FALSE(Text(kMouseVersionLabel).isEmpty());
  window_.reset();
  SetHidBackend(counter_);
}

// The receiver plugged in and the cable pulled before the window hears of either: the receiver's
// arrival, handled beside the cable, must not switch to it without a word, or the cable's removal
// that follows would be ignored.
TEST_F(MainWindowDeviceWorkTest, NoticesThatArriveAfterBothChangesEndOnTheReceiver) {
  PlugWired();
  Start();
  model_->Plug(Unit::Receiver, true);
  const std::vector<std::string> receiver = InterfaceNames(Unit::Receiver);
  const std::vector<std::string> cable = InterfaceNames(Unit::WiredMouse);
  model_->Plug(Unit::WiredMouse, false);

  Notify(DeviceChange::Arrival, receiver);
  Notify(DeviceChange::Removal, cable);

  EXPECT_EQ(Text(kConnectionLabel), kWirelessText);
  EXPECT_EQ(ConnectionState, Connection::Wireless);
}

// The cable's reading failed at start-up, leaving no device: pulling it still finds the receiver.
TEST_F(MainWindowDeviceWorkTest, PullingACableWhoseReadingFailedFindsTheReceiver) {
  PlugReceiver();
  PlugWired();
  const std::vector<std::string> cable = InterfaceNames(Unit::WiredMouse);
  model_->UnplugAfterWrite(command_code::kGetMouseInfo);
  Start();
  ASSERT_EQ(ConnectionState, Connection::NoDevice);

  Notify(DeviceChange::Removal, cable);

  EXPECT_EQ(Text(kConnectionLabel), kWirelessText);
  EXPECT_EQ(ConnectionState, Connection::Wireless);
}

}  // namespace
}  // namespace k5w
