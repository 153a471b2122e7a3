#include "low_battery_notifier.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "desktop_environment.h"
#include "device_event_pump.h"
#include "main_window_fixture.h"
#include "qt_print.h"

namespace k5w {
namespace {

using sim::Unit;
using test::ReceivedNotice;

DeviceEvent Event(uint8_t code, uint8_t argument) {
  DeviceEvent event;
  event.bytes = {code, argument};
  return event;
}

// The window with the notifier that a tray gives it, and the desktop's notification service.
class LowBatteryNotifierTest : public test::MainWindowFixture {
 protected:
  LowBatteryNotifierTest() { Desktop().Notifications().Clear(); }

  void StartWireless() {
    PlugReceiver();
    window_ = std::make_unique<CUpdaterDlg>(notices_);
    notifier_.emplace(*window_);
    window_->Initialize();
    Settle();
  }

  // The notices the desktop has received so far, after every one sent has arrived.
  std::vector<ReceivedNotice> Received() {
    Desktop().Sync();
    return Desktop().Notifications().Notices();
  }
  std::vector<std::string> Summaries() {
    std::vector<std::string> summaries;
    for (const ReceivedNotice& notice : Received())
      summaries.push_back(notice.summary.toStdString());
    return summaries;
  }

  static test::FakeDesktop& Desktop() { return test::DesktopEnvironment::Desktop(); }
  void Report(uint8_t level) {
    Window().HandleDeviceEvent(Event(event_code::kBattery, level));
    Settle();
  }

  std::optional<LowBatteryNotifier> notifier_;
};

constexpr char kLow[] = "Mouse battery low";
constexpr char kCritical[] = "Mouse battery almost empty";

TEST_F(LowBatteryNotifierTest, EachThresholdIsNoticedOnceWithItsLevelAndUrgency) {
  StartWireless();

  // Through the listener, as the mouse reports it.
  model_->SendEvent(Unit::Receiver, event_code::kBattery, 16);
  ASSERT_TRUE(WaitUntil([this] { return Text(kBatteryLabel) == "16%"; }));
  EXPECT_TRUE(Received().empty());
  model_->SendEvent(Unit::Receiver, event_code::kBattery, 15);
  ASSERT_TRUE(WaitUntil([this] { return Text(kBatteryLabel) == "15%"; }));
  for (uint8_t level : {uint8_t{14}, uint8_t{9}, uint8_t{6}}) Report(level);
  Report(5);
  Report(2);

  const std::vector<ReceivedNotice> expected = {
      {"K5w 4k Configuration Tool", "k5w-config", kLow, "The K5w 4k has 15% left.", 1},
      {"K5w 4k Configuration Tool", "k5w-config", kCritical,
       "The K5w 4k has 5% left. Connect its cable to charge it.", 2},
  };
  EXPECT_EQ(Received(), expected);
}

TEST_F(LowBatteryNotifierTest, LostMouseAndItsReconnectsGiveNoNewNotice) {
  StartWireless();
  Report(12);
  ASSERT_EQ(Summaries(), std::vector<std::string>{kLow});

  // The receiver loses the mouse (it sleeps), then the mouse comes back, still low: its battery
  // report while nothing is connected starts a reconnect, which reads the level again.
  for (int round = 0; round < 3; ++round) {
    Window().HandleDeviceEvent(Event(event_code::kLink, 0xF0));
    Settle();
    ASSERT_EQ(ConnectionState, Connection::NoDevice);
    sim::MouseState mouse = model_->Mouse();
    mouse.battery = 11;
    model_->SetMouse(mouse);
    Report(11);
    ASSERT_EQ(ConnectionState, Connection::Wireless);
    ASSERT_EQ(Text(kBatteryLabel), "11%");
  }
  // The receiver unplugged and plugged in again.
  Unplug(Unit::Receiver);
  Plug(Unit::Receiver);
  ASSERT_EQ(Text(kBatteryLabel), "11%");

  EXPECT_EQ(Summaries(), std::vector<std::string>{kLow});
}

TEST_F(LowBatteryNotifierTest, NoticesComeAgainOnlyAfterTheMouseWasOnItsCable) {
  StartWireless();
  Report(4);
  ASSERT_EQ(Summaries(), std::vector<std::string>{kCritical});

  sim::MouseState mouse = model_->Mouse();
  mouse.battery = 30;
  model_->SetMouse(mouse);
  Plug(Unit::WiredMouse);
  ASSERT_EQ(Text(kBatteryLabel), "Charging");
  Unplug(Unit::WiredMouse);
  ASSERT_EQ(Text(kBatteryLabel), "30%");
  Report(15);
  Report(5);

  EXPECT_EQ(Summaries(), (std::vector<std::string>{kCritical, kLow, kCritical}));
}

}  // namespace
}  // namespace k5w
