/*
 * Drives the advanced settings page as a user would, by typing, pasting, clicking and picking, and
 * compares its controls with the global record g_settings. Data goes both ways: LoadFromSettings
 * fills the controls from the record, while input and StoreToSettings write the controls back. The
 * filter rows are walked through one table that ties a box and a slider to a record slot. The last
 * test also takes the settings through a simulated mouse and its receiver.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <vector>

#include "advanced_settings_page.h"
#include "commands.h"
#include "connection.h"
#include "device_globals.h"
#include "device_ids.h"
#include "message_box.h"
#include "page_input.h"
#include "qt_print.h"
#include "settings_record.h"
#include "sim_fixture.h"
#include "transport.h"

namespace k5w {
namespace {

using test::Pick;
using test::Retype;

// One multiclick filter row as the page's template names it, with its record slot.
struct FilterIds {
  const char* name;
  int slider;
  int box;
  // Index into the record's buttons, which is not the row's place on the page.
  size_t slot;
};
constexpr FilterIds kLeft{"Left", 1066, 1068, 0};
constexpr FilterIds kRight{"Right", 1067, 1069, 1};
constexpr FilterIds kFilters[] = {
    kLeft, kRight, {"Middle", 1033, 1070, 2}, {"Forward", 1035, 1071, 4}, {"Back", 1037, 1024, 3}};
constexpr int kMotionSync = 1028;
constexpr int kPollingList = 1061;
constexpr int kSlamclick = 1029;
constexpr int kJitter = 1030;
constexpr int kLeftSpdt = 1062;
constexpr int kRightSpdt = 1063;

// Reaches the controls by number and the record by slot, so that a test can hold both sides of the
// same filter against each other. The numbers must belong to controls of the page, since the
// pointers found for them are used as references at once.
class AdvancedPageTest : public test::ShownPage<CSupportDlg> {
 protected:
  QLineEdit& Box(const FilterIds& f) { return *page.Edit(f.box); }
  QSlider& Slider(const FilterIds& f) { return *page.Slider(f.slider); }
  // A reference into the live record, so a call after some input sees what that input stored.
  uint8_t& Stored(const FilterIds& f) { return g_settings.buttons[f.slot].clickFilter; }
  QComboBox& List(int id) { return *page.Combo(id); }

  // Loads a record that differs from the defaults only where change says.
  template <typename Change>
  void Load(Connection connection, Change change) {
    // The connection is set first because the load decides from it what the polling list shows and
    // whether it is enabled.
    page.SetConnection(connection);
    // Filling in the whole record keeps values of an earlier Load in the same test from leaking
    // into this one.
    SetDefaultSettings(g_settings);
    change(g_settings);
    page.LoadFromSettings();
  }

  // The value is the one shown, not the one stored: with an SPDT mode on, the box and slider show
  // a number while the slot holds the mode's code.
  void ExpectFilterShows(const FilterIds& f, int value, bool enabled) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(Slider(f).value(), value);
    EXPECT_EQ(Box(f).text(), QString::number(value));
    EXPECT_EQ(Slider(f).isEnabled(), enabled);
    EXPECT_EQ(Box(f).isEnabled(), enabled);
  }
};

TEST(AdvancedPageCreationTest, StartsWithFiltersOf8AndSlamclickOnAndWritesTheFilters) {
  // The globals outlive a test, so they are reset before the page is made and again at the end,
  // where creation has already written to the record.
  ResetDeviceGlobals();
  const auto recorder = MessageBoxSeam::Record();
  // Declared before the page so that it outlives it: locals are destroyed in reverse order, and a
  // Qt parent going first would delete its children.
  QWidget host;
  CSupportDlg page;
  page.Create(&host);
  EXPECT_TRUE(recorder.Texts().isEmpty());
  for (const FilterIds& f : kFilters) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(page.Edit(f.box)->text(), "8");
    EXPECT_EQ(page.Slider(f.slider)->value(), 8);
    EXPECT_EQ(page.Slider(f.slider)->minimum(), 0);
    EXPECT_EQ(page.Slider(f.slider)->maximum(), 25);
    EXPECT_TRUE(page.Edit(f.box)->isEnabled());
    EXPECT_EQ(g_settings.buttons[f.slot].clickFilter, 8);
  }
  EXPECT_EQ(page.Combo(kLeftSpdt)->currentText(), "OFF");
  EXPECT_EQ(page.Combo(kRightSpdt)->currentText(), "OFF");
  EXPECT_TRUE(page.CheckBox(kSlamclick)->isChecked());
  EXPECT_FALSE(page.CheckBox(kJitter)->isChecked());
  EXPECT_FALSE(page.CheckBox(kMotionSync)->isChecked());
  // No rate is selected until a record is loaded.
  EXPECT_EQ(page.Combo(kPollingList)->currentIndex(), -1);
  ResetDeviceGlobals();
}

// Each box belongs to its own slot; Forward is slot 4 and Back slot 3.
TEST_F(AdvancedPageTest, TypingIsClampedTo25AndShownAtOnceInTheBoxSliderAndSlot) {
  for (const FilterIds& f : kFilters) {
    SCOPED_TRACE(f.name);
    Retype(Box(f), "3");
    EXPECT_EQ(Stored(f), 3);
    EXPECT_EQ(Slider(f).value(), 3);
    EXPECT_EQ(applyStates.back(), true);
    // The box holds 3, so the added 0 makes 30, which is over the limit and turns into 25 while
    // typing.
    QTest::keyClicks(&Box(f), "0");
    EXPECT_EQ(Box(f).text(), "25");
    EXPECT_EQ(Stored(f), 25);
    EXPECT_EQ(Slider(f).value(), 25);
  }
  EXPECT_EQ(g_settings.buttons[5].clickFilter, 8);  // the unshown slot is left alone

  Retype(Box(kRight), "");
  // Pasting brings the whole number in one step. Cut down to a byte, 260 would be 4, so the limit
  // has to be applied to the full number.
  QGuiApplication::clipboard()->setText("260");
  Box(kRight).paste();
  EXPECT_EQ(Box(kRight).text(), "25");
  // Text with a letter in it is refused as a whole: the box keeps 25 and does not take the leading
  // 1.
  QGuiApplication::clipboard()->setText("1x");
  Box(kRight).selectAll();
  Box(kRight).paste();
  EXPECT_EQ(Box(kRight).text(), "25");
  EXPECT_EQ(Stored(kRight), 25);
}

// An emptied box waits for the user; leaving it, clicking the page or Enter commits 0.
TEST_F(AdvancedPageTest, AnEmptiedBoxChangesNothingUntilItIsCommittedAsZero) {
  const auto recorder = MessageBoxSeam::Record();
  const FilterIds& back = kFilters[4];
  // The 12 gives the slot and slider a value that is neither the default 8 nor the 0 committed
  // later, so each stage can be told apart.
  Retype(Box(back), "12");
  Retype(Box(back), "");
  EXPECT_EQ(Stored(back), 12);
  EXPECT_EQ(Slider(back).value(), 12);
  QTest::keyClick(&Box(back), Qt::Key_Tab);
  EXPECT_EQ(Box(back).text(), "0");
  EXPECT_EQ(Stored(back), 0);
  EXPECT_EQ(Slider(back).value(), 0);

  Retype(Box(kLeft), "");
  // The point lies near the page's corner, so the click goes to the page itself and not to another
  // input.
  QTest::mouseClick(&page, Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_EQ(Box(kLeft).text(), "0");
  EXPECT_EQ(Stored(kLeft), 0);

  Retype(Box(kRight), "");
  QTest::keyClick(&Box(kRight), Qt::Key_Return);
  // Enter and Escape are the keys that close a Qt dialog by default; here the page has to stay
  // visible after both.
  QTest::keyClick(&Box(kRight), Qt::Key_Escape);
  EXPECT_EQ(Box(kRight).text(), "0");
  EXPECT_EQ(Stored(kRight), 0);
  EXPECT_TRUE(page.isVisible());
  EXPECT_TRUE(recorder.Texts().isEmpty());
}

TEST_F(AdvancedPageTest, DraggingAFilterSliderUpdatesBoxAndSlotOnEveryStep) {
  const FilterIds& middle = kFilters[2];
  Slider(middle).setFocus(Qt::MouseFocusReason);
  // The slider starts at the default 8, so four presses of the right arrow key pass through 9, 10,
  // 11 and 12.
  for (int position = 9; position <= 12; ++position) {
    QTest::keyClick(&Slider(middle), Qt::Key_Right);
    EXPECT_EQ(Stored(middle), position);
    EXPECT_EQ(Box(middle).text(), QString::number(position));
  }
  EXPECT_EQ(applyStates.back(), true);
}

TEST_F(AdvancedPageTest, SpdtModesDisableTheFilterAt8AndOffStoresTheSliderAgain) {
  // List index 1 stores 0xF1 and index 2 stores 0xF0, so the codes run against the order of the
  // list.
  const struct {
    const FilterIds& filter;
    int list;
    int mode;
    uint8_t code;
  } cases[] = {{kLeft, kLeftSpdt, 1, 0xF1},
               {kLeft, kLeftSpdt, 2, 0xF0},
               {kRight, kRightSpdt, 1, 0xF1},
               {kRight, kRightSpdt, 2, 0xF0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    // With 20 in the box first, the 8 seen next must come from picking the mode.
    Retype(Box(c.filter), "20");
    Pick(List(c.list), c.mode);
    ExpectFilterShows(c.filter, 8, false);
    EXPECT_EQ(Stored(c.filter), c.code);
    EXPECT_EQ(applyStates.back(), true);
    // Switching the mode off does not bring the 20 back; the slider stands at 8, and that is what
    // goes into the slot.
    Pick(List(c.list), 0);
    ExpectFilterShows(c.filter, 8, true);
    EXPECT_EQ(Stored(c.filter), 8);
    EXPECT_EQ(applyStates.back(), false);
  }
}

TEST_F(AdvancedPageTest, LoadTakesSpdtCodesAndShowsUnknownFiltersAs8) {
  // This first load puts 13 in the boxes, so that the next one shows which filters it changes and
  // which it leaves.
  Load(Connection::Wireless, [](SettingsRecord& r) {
    for (const FilterIds& f : kFilters) r.buttons[f.slot].clickFilter = 13;
  });
  Load(Connection::Wireless, [](SettingsRecord& r) {
    r.buttons[0].clickFilter = 0xF1;
    r.buttons[1].clickFilter = 0xF0;
    r.buttons[2].clickFilter = 200;
    // 26 is the first value over the limit and 25 the last one within it. They sit in slots 3 and
    // 4, which are the Back and Forward rows.
    r.buttons[3].clickFilter = 26;
    r.buttons[4].clickFilter = 25;
  });
  EXPECT_EQ(List(kLeftSpdt).currentText(), "ZQ Speed Mode");
  EXPECT_EQ(List(kRightSpdt).currentText(), "ZQ Safe Mode");
  ExpectFilterShows(kLeft, 13, false);  // the modes leave the filters as they were
  ExpectFilterShows(kRight, 13, false);
  ExpectFilterShows(kFilters[2], 8, true);
  ExpectFilterShows(kFilters[3], 25, true);
  ExpectFilterShows(kFilters[4], 8, true);
  EXPECT_EQ(Stored(kLeft), 0xF1);
  EXPECT_EQ(Stored(kRight), 0xF0);
  EXPECT_EQ(Stored(kFilters[2]), 8);  // the box changed from 13 to 8: the shown value is stored

  Load(Connection::Wireless, [](SettingsRecord& r) { r.buttons[2].clickFilter = 200; });
  EXPECT_EQ(List(kLeftSpdt).currentText(), "OFF");
  ExpectFilterShows(kLeft, 8, true);
  ExpectFilterShows(kFilters[2], 8, true);
  EXPECT_EQ(Stored(kFilters[2]), 200);  // the box already showed 8: the record keeps its code
  // Storing goes by what the controls show, so the unknown 200 gives way to the 8 in the box.
  page.StoreToSettings();
  EXPECT_EQ(Stored(kFilters[2]), 8);
}

TEST_F(AdvancedPageTest, PollingListFollowsTheConnection) {
  // For the wireless rates shown, the byte is 8000 divided by the rate: 2 is 4000Hz, 4 is 2000Hz
  // and 8 is 1000Hz. The unknown 0x24 is shown as 4000Hz and stored as 2, but on a cable it is
  // kept as it is.
  const struct {
    Connection connection;
    uint8_t pollingRate;
    QString shown;
    bool enabled;
    uint8_t stored;
  } cases[] = {
      // On a cable the list shows the cable's rate; the stored byte stays for the receiver.
      {Connection::Wired, 2, "1000Hz", false, 2},
      {Connection::Wired, 0x24, "1000Hz", false, 0x24},
      {Connection::Wireless, 4, "2000Hz", true, 4},
      {Connection::Wireless, 2, "4000Hz", true, 2},
      {Connection::Wireless, 8, "1000Hz", true, 8},
      {Connection::Wireless, 0x24, "4000Hz", true, 2},
      {Connection::NoDevice, 8, "4000Hz", true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pollingRate);
    Load(c.connection, [&c](SettingsRecord& r) { r.pollingRate = c.pollingRate; });
    EXPECT_EQ(List(kPollingList).currentText(), c.shown);
    EXPECT_EQ(List(kPollingList).isEnabled(), c.enabled);
    page.StoreToSettings();
    EXPECT_EQ(g_settings.pollingRate, c.stored);
  }

  // 0x12 is none of the known rate bytes, so the 4 found after picking 2000Hz can only come from
  // the pick.
  Load(Connection::Wireless, [](SettingsRecord& r) { r.pollingRate = 0x12; });
  Pick(List(kPollingList), 1);
  EXPECT_EQ(g_settings.pollingRate, 4);
  EXPECT_EQ(applyStates.back(), true);
}

TEST_F(AdvancedPageTest, SwitchesWriteTheirBitsAndDropTheOthers) {
  // 0xEF has every bit set except the jitter bit 0x10. The first click adds that bit, and the
  // result is 0x11 and not 0xFF, because the byte is built anew from the two switches.
  Load(Connection::Wireless, [](SettingsRecord& r) { r.filterFlags = 0xEF; });
  EXPECT_TRUE(page.CheckBox(kSlamclick)->isChecked());
  EXPECT_FALSE(page.CheckBox(kJitter)->isChecked());
  const struct {
    int box;
    uint8_t flags;
  } clicks[] = {{kJitter, 0x11}, {kSlamclick, 0x10}, {kJitter, 0x00}, {kSlamclick, 0x01}};
  for (const auto& click : clicks) {
    QTest::mouseClick(page.CheckBox(click.box), Qt::LeftButton);
    EXPECT_EQ(g_settings.filterFlags, click.flags) << click.box;
    // Of the four values passed through, only 0x11 comes with an apply state of false.
    EXPECT_EQ(applyStates.back(), click.flags != 0x11);
  }

  QTest::mouseClick(page.CheckBox(kMotionSync), Qt::LeftButton);
  EXPECT_EQ(g_settings.motionSync, 1);
  QTest::mouseClick(page.CheckBox(kMotionSync), Qt::LeftButton);
  EXPECT_EQ(g_settings.motionSync, 0);
  // A byte of 2 shows as off, so the box does not light up for just any value other than 0.
  Load(Connection::Wireless, [](SettingsRecord& r) { r.motionSync = 2; });
  EXPECT_FALSE(page.CheckBox(kMotionSync)->isChecked());
}

TEST_F(AdvancedPageTest, StoreWritesEveryControlIntoTheRecord) {
  Load(Connection::Wireless, [](SettingsRecord& r) {
    r.motionSync = 1;
    r.filterFlags = 0x10;
    r.pollingRate = 4;
    r.buttons[1].clickFilter = 0xF0;
    r.buttons[3].clickFilter = 3;
    r.buttons[4].clickFilter = 21;
  });
  // The record is emptied after the load, so what is found in it next must have come from the
  // controls.
  g_settings = {};
  page.StoreToSettings();
  EXPECT_EQ(g_settings.motionSync, 1);
  EXPECT_EQ(g_settings.filterFlags, 0x10);
  EXPECT_EQ(g_settings.pollingRate, 4);
  // Slots 0 and 2 were not changed by the load and hold the default 8. Slot 1 gets its mode's code
  // back, not the number in its box.
  const uint8_t filters[] = {8, 0xF0, 8, 3, 21};  // by slot
  for (size_t slot = 0; slot < 5; ++slot) {
    EXPECT_EQ(g_settings.buttons[slot].clickFilter, filters[slot]) << slot;
  }
}

// Enabling ignores the modes and the connection; the next load disables what they require.
TEST_F(AdvancedPageTest, EnableControlsSwitchesEveryInputAndTheLoadTakesOver) {
  Load(Connection::Wired, [](SettingsRecord& r) { r.buttons[0].clickFilter = 0xF1; });
  page.EnableControls(false);
  for (int id : {kMotionSync, kPollingList, kSlamclick, kJitter, kLeftSpdt, kRightSpdt}) {
    EXPECT_FALSE(page.Control(id)->isEnabled()) << id;
  }
  for (const FilterIds& f : kFilters) {
    EXPECT_FALSE(Slider(f).isEnabled()) << f.name;
    EXPECT_FALSE(Box(f).isEnabled()) << f.name;
  }
  page.EnableControls(true);
  // The list is enabled although the connection is a cable, and the left box although its mode is
  // on, until the load below.
  EXPECT_TRUE(List(kPollingList).isEnabled());
  EXPECT_TRUE(Box(kLeft).isEnabled());
  page.LoadFromSettings();
  EXPECT_FALSE(List(kPollingList).isEnabled());
  EXPECT_FALSE(Box(kLeft).isEnabled());
  EXPECT_TRUE(Box(kRight).isEnabled());
}

// A block of distinctive general values, shown by the page, stored and written back through
// the receiver, reads back from the mouse as exactly what the page showed.
class AdvancedPageRoundTripTest : public test::SimFixture {};

TEST_F(AdvancedPageRoundTripTest, TheMouseHoldsWhatThePageShows) {
  SettingsRecord sent;
  SetDefaultSettings(sent);
  sent.pollingRate = 4;
  sent.motionSync = 1;
  sent.filterFlags = 0x10;
  // Slot 0 holds a mode's code and slot 2 a number over the limit, so both special cases make the
  // trip beside plain filters.
  const uint8_t filters[] = {0xF1, 13, 200, 3, 21};  // by slot
  for (size_t slot = 0; slot < 5; ++slot) sent.buttons[slot].clickFilter = filters[slot];
  sim::MouseState mouse = model_->Mouse();
  // Only the record's values are put into the simulated mouse's block, whose other bytes stay
  // those of the model.
  WriteRecordToBlock(sent, mouse.block);
  model_->SetMouse(mouse);
  PlugReceiver();
  ASSERT_TRUE(OpenDevice(kVendorId, kReceiverProductId));
  ConnectionState = Connection::Wireless;

  QWidget host;
  CSupportDlg page;
  page.Create(&host);
  page.SetConnection(Connection::Wireless);
  ASSERT_EQ(ReadConfigBlock(400), kStatusSuccess);
  ParseConfigBlock(g_appliedSettings);
  page.LoadFromSettings();
  // A load can leave 200 in the record when the box already shows 8. Storing replaces it with the
  // shown value before the write sends the record.
  page.StoreToSettings();
  ASSERT_EQ(WriteGeneralSettings(g_settings, 500), kStatusSuccess);
  ASSERT_EQ(ReadConfigBlock(400), kStatusSuccess);

  const SettingsRecord& held = g_settings;
  EXPECT_EQ(page.Combo(kPollingList)->currentText(), "2000Hz");
  EXPECT_EQ(held.pollingRate, 4);
  EXPECT_EQ(held.motionSync, page.CheckBox(kMotionSync)->isChecked() ? 1 : 0);
  EXPECT_EQ(held.filterFlags, 0x10);
  EXPECT_EQ(page.Combo(kLeftSpdt)->currentText(), "ZQ Speed Mode");
  EXPECT_EQ(held.buttons[0].clickFilter, 0xF1);
  // The left filter is checked apart, since its slot holds the code 0xF1 and not the number in its
  // box.
  for (const FilterIds& f : {kRight, kFilters[2], kFilters[3], kFilters[4]}) {
    EXPECT_EQ(held.buttons[f.slot].clickFilter, page.Edit(f.box)->text().toUInt()) << f.name;
  }
  EXPECT_EQ(held.buttons[2].clickFilter, 8);
}

}  // namespace
}  // namespace k5w
