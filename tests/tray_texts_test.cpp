/*
 * Compares the tray's tooltip and low-battery notices with their exact wording.
 */
#include "tray_texts.h"

#include <gtest/gtest.h>

namespace k5w {
namespace {

TEST(TrayTextsTest, ToolTipNamesTheConnectionAndTheBatteryAsTheInfoAreaDoes) {
  struct Case {
    BatteryState state;
    const char* toolTip;
  };
  // A level above 100 is shown as 100%, as 150 is here. On the cable the percentage gives way to
  // "Charging" up to 99 and returns at 100. Without a device the level is ignored, so 85 does not
  // appear.
  const Case cases[] = {
      {{Connection::Wireless, 85}, "K5w 4k — Wireless, 85%"},
      {{Connection::Wireless, 0}, "K5w 4k — Wireless, 0%"},
      {{Connection::Wireless, 150}, "K5w 4k — Wireless, 100%"},
      {{Connection::Wired, 80}, "K5w 4k — Wired, Charging"},
      {{Connection::Wired, 99}, "K5w 4k — Wired, Charging"},
      {{Connection::Wired, 100}, "K5w 4k — Wired, 100%"},
      {{Connection::NoDevice, 85}, "K5w 4k — not connected"},
  };
  for (const Case& c : cases) EXPECT_EQ(TrayToolTip(c.state), c.toolTip);
}

TEST(TrayTextsTest, NoticesSayHowMuchIsLeftAndTheUrgentOneWhatToDo) {
  const NoticeText low = LowBatteryNoticeText(LowBatteryNotice::kLow, 15);
  EXPECT_EQ(low.summary, "Mouse battery low");
  EXPECT_EQ(low.body, "The K5w 4k has 15% left.");
  // Only the critical notice adds the advice to connect the cable; the percentage in either text
  // is the level passed in.
  const NoticeText critical = LowBatteryNoticeText(LowBatteryNotice::kCritical, 3);
  EXPECT_EQ(critical.summary, "Mouse battery almost empty");
  EXPECT_EQ(critical.body, "The K5w 4k has 3% left. Connect its cable to charge it.");
}

}  // namespace
}  // namespace k5w
