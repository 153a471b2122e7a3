/*
 * Works the power page's two minutes boxes and two check boxes as a user would and checks the
 * settings record, the controls and the state of "APPLY". LoadFromSettings carries g_settings to
 * the controls and StoreToSettings carries the controls back, while typing and clicking change the
 * record at once. "APPLY" goes off again when the record is back at what g_appliedSettings holds.
 * A test therefore starts with Load, which makes both records equal and forgets earlier "APPLY"
 * calls.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <optional>

#include "commands.h"
#include "connection.h"
#include "device_ids.h"
#include "message_box.h"
#include "power_settings_page.h"
#include "qt_print.h"
#include "settings_record.h"
#include "sim_fixture.h"
#include "transport.h"

namespace k5w {
namespace {

constexpr int kPowerSavingBox = 1017;
constexpr int kDeepSleepBox = 1018;
constexpr int kPowerSavingCheck = 1028;
constexpr int kDeepSleepCheck = 1029;
// The top bit of a minutes byte. Set, it turns the feature off while the lower bits keep the
// minutes: 30 minutes switched off are 0x80 | 30 = 158.
constexpr uint8_t kOff = 0x80;

const QString kNotAPositiveInteger = QStringLiteral("Enter a positive integer.");

// The page as the window shows it: created in a host, with the four controls enabled.
class PowerPageTest : public test::SimFixture {
 protected:
  PowerPageTest() {
    SetApplyButtonHandler([this](bool enable) { applyEnabled = enable; });
    page.Create(&host);
    host.resize(page.size());
    page.show();
    host.show();
    host.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&host));
    EnableControls();
  }

  // Loading can close the deep-sleep box but does not open it again, so tests that load several
  // records into one page call this before each load.
  void EnableControls() {
    for (int id : {kPowerSavingBox, kPowerSavingCheck, kDeepSleepBox, kDeepSleepCheck}) {
      page.Control(id)->setEnabled(true);
    }
  }

  // The window's refresh: the record read from the device, loaded, and "APPLY" off.
  void Load(uint8_t powerSaving, uint8_t deepSleep) {
    g_settings.powerSaving = powerSaving;
    g_settings.deepSleep = deepSleep;
    page.LoadFromSettings();
    // Copied after the page has loaded, so that both records are equal whatever loading did; the
    // reset then drops any "APPLY" call made on the way.
    g_appliedSettings = g_settings;
    applyEnabled.reset();
  }

  // Tabs into the box, selects its text and types over it; an empty text clears the box.
  void Retype(int id, const char* text) {
    QLineEdit& box = Box(id);
    box.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    // Typing an empty text would press no key and leave the selected number standing, so clearing
    // needs a key of its own.
    if (*text == '\0') {
      QTest::keyClick(&box, Qt::Key_Backspace);
    } else {
      QTest::keyClicks(&box, text);
    }
  }

  // Sent to the page itself and not to a control, so the click alone does not tick or edit
  // anything.
  void ClickBackground() { QTest::mouseClick(&page, Qt::LeftButton, {}, QPoint(4, 4)); }
  void ClickCheck(int id) { QTest::mouseClick(page.CheckBox(id), Qt::LeftButton); }

  QLineEdit& Box(int id) { return *page.Edit(id); }
  bool Checked(int id) { return page.CheckBox(id)->isChecked(); }
  bool Enabled(int id) { return page.Control(id)->isEnabled(); }

  QWidget host;
  CPower page;
  // Empty means that there was no call since the last Load, which is not the same as a call with
  // false.
  std::optional<bool> applyEnabled;  // the last state RefreshApplyButton gave "APPLY"
};

TEST_F(PowerPageTest, TypedMinutesAreClampedAndKeepTheOffBit) {
  struct Case {
    uint8_t powerSaving;
    uint8_t deepSleep;
    int box;
    const char* typed;
    const char* shown;
    uint8_t stored;
  };
  // Minutes are held between 1 and 120. The text goes in key by key, so the box sees 1 and 15
  // before 150 passes the limit and becomes 120; a 0 becomes 1. In the last row the off bit
  // survives the typing: 0x80 | 5 turns into 0x80 | 30.
  const Case cases[] = {
      {10, 20, kPowerSavingBox, "150", "120", 120},
      {10, 20, kPowerSavingBox, "0", "1", 1},
      {10, 20, kPowerSavingBox, "45", "45", 45},
      {10, 20, kPowerSavingBox, "20", "20", 20},  // equal minutes: nothing turns off yet
      {10, 20, kDeepSleepBox, "150", "120", 120},
      {10, 20, kDeepSleepBox, "0", "1", 1},
      {kOff | 5, 10, kPowerSavingBox, "30", "30", kOff | 30},  // off, but the box is open
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.box << " typed " << c.typed);
    EnableControls();
    Load(c.powerSaving, c.deepSleep);
    const SettingsRecord before = g_settings;
    const bool powerSavingChecked = Checked(kPowerSavingCheck);

    Retype(c.box, c.typed);

    EXPECT_EQ(Box(c.box).text(), c.shown);
    EXPECT_TRUE(Box(c.box).hasFocus());
    // Whole records are compared, which also shows that typing in one box leaves the other byte
    // and the rest of the record alone.
    SettingsRecord expected = before;
    (c.box == kPowerSavingBox ? expected.powerSaving : expected.deepSleep) = c.stored;
    EXPECT_EQ(g_settings, expected);
    EXPECT_EQ(applyEnabled, true);
    // Typing does not touch the check box, not even when it makes the minutes equal; that waits
    // for a store.
    EXPECT_EQ(Checked(kPowerSavingCheck), powerSavingChecked);
    EXPECT_TRUE(Enabled(kPowerSavingBox));
  }
}

// An empty box holds no number, so clearing leaves the record and "APPLY" as they were. The
// background click refills only the power-saving box, and only while it has the focus: the first
// click finds the focus elsewhere and does nothing, the second puts in the minimum of 1 and stores
// it.
TEST_F(PowerPageTest, ClearedBoxesChangeNothingAndOnlyAFocusedPowerSavingBoxIsRefilled) {
  Load(10, 20);
  const SettingsRecord loaded = g_settings;
  Retype(kPowerSavingBox, "");
  Retype(kDeepSleepBox, "");
  EXPECT_EQ(g_settings, loaded);

  ClickBackground();  // the focus is in the deep-sleep box
  EXPECT_EQ(Box(kPowerSavingBox).text(), "");
  EXPECT_EQ(Box(kDeepSleepBox).text(), "");
  EXPECT_EQ(g_settings, loaded);
  EXPECT_FALSE(applyEnabled.has_value());

  Box(kPowerSavingBox).setFocus(Qt::TabFocusReason);
  ClickBackground();
  EXPECT_EQ(Box(kPowerSavingBox).text(), "1");
  EXPECT_EQ(g_settings.powerSaving, 1);
  EXPECT_EQ(g_settings.deepSleep, 20);
  // Storing the refill writes both boxes out again, which fills the deep-sleep box too.
  EXPECT_EQ(Box(kDeepSleepBox).text(), "20");
  EXPECT_EQ(applyEnabled, true);
}

TEST_F(PowerPageTest, LoadShowsTheRecordAndEqualMinutesAsPowerSavingOff) {
  struct Case {
    uint8_t powerSaving;
    uint8_t deepSleep;
    bool powerSavingChecked;
    bool powerSavingBoxEnabled;
    bool deepSleepChecked;
    bool deepSleepBoxEnabled;
    const char* powerSavingText;
    const char* deepSleepText;
  };
  // The off bit alone unchecks power saving but leaves its box open, as 0x80 | 5 with 10 shows.
  // Equal values, as in 5 with 5, uncheck it and close the box as well. For deep sleep the off bit
  // does both, and equal minutes do nothing.
  const Case cases[] = {
      {10, 20, true, true, true, true, "10", "20"},
      {5, 5, false, false, true, true, "5", "5"},
      {kOff | 5, 10, false, true, true, true, "5", "10"},
      {10, kOff | 20, true, true, false, false, "10", "20"},
      {kOff | 7, kOff | 7, false, false, false, false, "7", "7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.powerSaving) << "/" << int(c.deepSleep));
    EnableControls();
    Load(c.powerSaving, c.deepSleep);
    EXPECT_EQ(Checked(kPowerSavingCheck), c.powerSavingChecked);
    EXPECT_EQ(Enabled(kPowerSavingBox), c.powerSavingBoxEnabled);
    EXPECT_EQ(Checked(kDeepSleepCheck), c.deepSleepChecked);
    EXPECT_EQ(Enabled(kDeepSleepBox), c.deepSleepBoxEnabled);
    EXPECT_EQ(Box(kPowerSavingBox).text(), c.powerSavingText);
    EXPECT_EQ(Box(kDeepSleepBox).text(), c.deepSleepText);
  }
}

TEST_F(PowerPageTest, LoadEnablesThePowerSavingBoxButNeverTheDeepSleepBox) {
  Load(kOff | 10, kOff | 20);
  ASSERT_FALSE(Enabled(kDeepSleepBox));
  Load(10, 20);
  EXPECT_TRUE(Enabled(kPowerSavingBox));
  // The box stays closed although its check box is ticked again by the same load.
  EXPECT_FALSE(Enabled(kDeepSleepBox));
  EXPECT_TRUE(Checked(kDeepSleepCheck));
}

TEST_F(PowerPageTest, DeviceWithEqualMinutesGetsPowerSavingOffAtTheNextApply) {
  PlugWired();
  // The device's block is parsed, changed in two fields and written back, so the other settings
  // stay as the model had them.
  sim::MouseState mouse = model_->Mouse();
  SettingsRecord onDevice;
  ParseBlock(mouse.block, onDevice);
  onDevice.powerSaving = 5;
  onDevice.deepSleep = 5;
  WriteRecordToBlock(onDevice, mouse.block);
  model_->SetMouse(mouse);
  ConnectionState = Connection::Wired;
  ASSERT_TRUE(OpenDevice(kVendorId, kWiredProductId));
  // Fills g_settings from the device, which is what the page loads next.
  ASSERT_EQ(ReadConfigBlock(0), kStatusSuccess);

  page.LoadFromSettings();
  EXPECT_FALSE(Checked(kPowerSavingCheck));
  EXPECT_FALSE(Enabled(kPowerSavingBox));
  EXPECT_TRUE(Checked(kDeepSleepCheck));

  // Loading only unchecked the box; this store turns the unchecked box into the off bit. Power
  // saving thus goes out as 0x80 | 5 = 133, while deep sleep stays 5.
  page.StoreToSettings();
  ASSERT_EQ(WriteGeneralSettings(g_settings, 0), kStatusSuccess);
  SettingsRecord written;
  ParseBlock(model_->Mouse().block, written);
  EXPECT_EQ(written.powerSaving, kOff | 5);
  EXPECT_EQ(written.deepSleep, 5);
}

// A store reads the check box before it compares the minutes. The first one still finds it ticked,
// writes 10 and 10, and only then unchecks and closes power saving. The second finds it unchecked
// and writes 0x80 | 10 = 138.
TEST_F(PowerPageTest, StoreTurnsPowerSavingOffForTheNextStoreWhenMinutesBecomeEqual) {
  Load(10, 20);
  Retype(kDeepSleepBox, "10");
  EXPECT_TRUE(Checked(kPowerSavingCheck));
  EXPECT_TRUE(Enabled(kPowerSavingBox));

  page.StoreToSettings();
  EXPECT_EQ(g_settings.powerSaving, 10);
  EXPECT_EQ(g_settings.deepSleep, 10);
  EXPECT_FALSE(Checked(kPowerSavingCheck));
  EXPECT_FALSE(Enabled(kPowerSavingBox));

  page.StoreToSettings();
  EXPECT_EQ(g_settings.powerSaving, kOff | 10);
  EXPECT_EQ(g_settings.deepSleep, 10);
}

TEST_F(PowerPageTest, CheckBoxesSwitchTheFeatureAndKeepTheMinutes) {
  struct Case {
    int check;
    int box;
    // A pointer to member lets one loop check either byte of the record.
    uint8_t SettingsRecord::*field;
    uint8_t minutes;
  };
  const Case cases[] = {
      {kPowerSavingCheck, kPowerSavingBox, &SettingsRecord::powerSaving, 10},
      {kDeepSleepCheck, kDeepSleepBox, &SettingsRecord::deepSleep, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.check);
    Load(10, 20);
    ClickCheck(c.check);
    EXPECT_FALSE(Checked(c.check));
    EXPECT_EQ(g_settings.*c.field, kOff | c.minutes);
    EXPECT_FALSE(Enabled(c.box));
    EXPECT_EQ(applyEnabled, true);

    ClickCheck(c.check);
    EXPECT_EQ(g_settings.*c.field, c.minutes);
    EXPECT_TRUE(Enabled(c.box));
    // The second click brings the record back to the applied one, so there is nothing left to
    // apply.
    EXPECT_EQ(applyEnabled, false);
  }
}

TEST_F(PowerPageTest, AReadBackStoppedByAnEmptyBoxGoesOnWithThePreviousMinutes) {
  Load(10, 20);
  Retype(kDeepSleepBox, "30");
  // Clearing a box leaves its last number in the record, so deep sleep stays at 30 here and power
  // saving at 10.
  Retype(kDeepSleepBox, "");
  Retype(kPowerSavingBox, "");
  auto recorder = MessageBoxSeam::Record();

  ClickCheck(kDeepSleepCheck);
  // One message although both boxes are empty: reading back stops at the power-saving box and puts
  // the focus there. The click still takes effect, on the 30 minutes the record kept.
  EXPECT_EQ(recorder.Texts(), QStringList({kNotAPositiveInteger}));
  EXPECT_EQ(g_settings.deepSleep, kOff | 30);
  EXPECT_TRUE(Box(kPowerSavingBox).hasFocus());

  page.StoreToSettings();
  // The store stops at the same box and adds one more message, but loses neither the minutes nor
  // the off bit.
  EXPECT_EQ(recorder.Texts(), QStringList({kNotAPositiveInteger, kNotAPositiveInteger}));
  EXPECT_EQ(g_settings.powerSaving, 10);
  EXPECT_EQ(g_settings.deepSleep, kOff | 30);
}

TEST_F(PowerPageTest, EnterAndEscapeChangeNothing) {
  for (int focused : {kPowerSavingBox, kPowerSavingCheck, kDeepSleepBox}) {
    // Qt reports the main Return key and the keypad's Enter as different keys, so both are tried.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
      SCOPED_TRACE(testing::Message() << focused << " key " << key);
      Load(10, 20);
      const SettingsRecord loaded = g_settings;
      auto recorder = MessageBoxSeam::Record();
      QWidget& control = *page.Control(focused);
      control.setFocus(Qt::TabFocusReason);

      QTest::keyClick(&control, key);

      EXPECT_EQ(g_settings, loaded);
      EXPECT_EQ(Box(kPowerSavingBox).text(), "10");
      EXPECT_EQ(Box(kDeepSleepBox).text(), "20");
      EXPECT_TRUE(Checked(kPowerSavingCheck));
      // Escape commonly closes a dialog; here the page has to stay open with the focus where it
      // was.
      EXPECT_TRUE(page.isVisible());
      EXPECT_TRUE(control.hasFocus());
      EXPECT_TRUE(recorder.Texts().isEmpty());
      EXPECT_FALSE(applyEnabled.has_value());
    }
  }
}

}  // namespace
}  // namespace k5w
