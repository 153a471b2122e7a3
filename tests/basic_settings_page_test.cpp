/*
 * Drives the sensor page with key presses, clicks, pastes and list choices, then compares what its
 * controls show with what g_settings holds. Input travels from a control into that global record;
 * LoadFromSettings fills the controls from it and StoreToSettings writes them back. A CPI value is
 * 50 times its slider position, from 1 to 520. While X and Y are linked, a committed box or a
 * slider move sets both rows of a level. The last test sends the record through a simulated mouse.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <vector>

#include "basic_settings_page.h"
#include "commands.h"
#include "device_globals.h"
#include "device_ids.h"
#include "message_box.h"
#include "page_input.h"
#include "qt_print.h"
#include "settings_record.h"
#include "sim_fixture.h"
#include "skin_static.h"
#include "transport.h"

namespace k5w {
namespace {

using test::Pick;
using test::Retype;

// Ids of one level's controls, as the page's template names them.
struct LevelIds {
  int name, marker, xLabel, yLabel, xSlider, ySlider, xBox, yBox;
};
// Index 0 is level 1. The ids cannot be computed from the index: yBox runs 1025, 1026, 1027 and
// then 1042, and marker jumps from 1043 to 1052, so a change in the template must be copied here
// by hand.
constexpr LevelIds kLevel[4] = {
    {1033, 1039, 1044, 1045, 1029, 1037, 1020, 1025},
    {1034, 1043, 1046, 1047, 1030, 1038, 1021, 1026},
    {1035, 1052, 1048, 1049, 1031, 1040, 1022, 1027},
    {1036, 1053, 1050, 1051, 1032, 1041, 1023, 1042},
};
constexpr int kLodList = 1024;
constexpr int kLevelCountList = 1019;
constexpr int kAngleSnapping = 1064;
constexpr int kRippleControl = 1065;
// Works the other way round from the other switches: checked stores 0 in liftOffLed, clear stores
// 1.
constexpr int kDisableLed = 1066;
// Checked means X and Y of a level are set independently; clear means they move together.
constexpr int kXySettings = 1063;

class BasicPageTest : public test::ShownPage<CSensorDlg> {
 protected:
  QLineEdit& Box(int id) { return *page.Edit(id); }
  QSlider& Slider(int id) { return *page.Slider(id); }
  CpiLevel& Level(size_t i) { return g_settings.cpiLevels[i]; }

  // Loads a record that differs from the defaults only where change says.
  template <typename Change>
  void Load(Change change) {
    // The reset comes first because some tests call Load repeatedly and an earlier change would
    // otherwise remain; the page reads g_settings, so it loads last.
    SetDefaultSettings(g_settings);
    change(g_settings);
    page.LoadFromSettings();
  }
};

TEST(BasicPageCreationTest, StartsWithTheInitialLevelsAndWritesThemIntoTheRecord) {
  ResetDeviceGlobals();
  int refreshes = 0;
  // Set before Create, because the calls counted below happen while the page is being created.
  SetApplyButtonHandler([&](bool) { ++refreshes; });
  const auto recorder = MessageBoxSeam::Record();
  // Declared before the page and so destroyed after it; a Qt parent that went first would delete
  // its child, and this page lives on the stack.
  QWidget host;
  CSensorDlg page;
  page.Create(&host);
  EXPECT_TRUE(recorder.Texts().isEmpty());
  const char* values[] = {"400", "800", "1600", "3200"};
  // Each position is the value divided by 50: 400 / 50 = 8 and 3200 / 50 = 64. The maximum of 520
  // therefore means 26000.
  const int positions[] = {8, 16, 32, 64};
  const QColor colours[] = {QColor(0, 0, 255), QColor(0, 255, 0), QColor(255, 255, 0),
                            QColor(255, 0, 0)};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(page.Edit(kLevel[i].xBox)->text(), values[i]);
    EXPECT_EQ(page.Edit(kLevel[i].yBox)->text(), values[i]);
    for (int slider : {kLevel[i].xSlider, kLevel[i].ySlider}) {
      EXPECT_EQ(page.Slider(slider)->value(), positions[i]);
      EXPECT_EQ(page.Slider(slider)->minimum(), 1);
      EXPECT_EQ(page.Slider(slider)->maximum(), 520);
    }
    EXPECT_EQ(page.ColourLabel(kLevel[i].marker)->m_backColor, colours[i]);
    // The host is never shown, so isVisible would be false here; isVisibleTo asks whether the
    // control would appear once the page does.
    EXPECT_TRUE(page.Edit(kLevel[i].yBox)->isVisibleTo(&page));
    EXPECT_EQ(g_settings.cpiLevels[i].cpiX, QString(values[i]).toUInt());
    EXPECT_EQ(g_settings.cpiLevels[i].cpiY, QString(values[i]).toUInt());
  }
  EXPECT_EQ(refreshes, 8);  // one box change per box
  EXPECT_EQ(page.Combo(kLevelCountList)->currentText(), "4");
  EXPECT_EQ(page.Combo(kLodList)->currentText(), "1mm");
  EXPECT_FALSE(page.CheckBox(kXySettings)->isChecked());
  EXPECT_FALSE(page.Button(1061)->isVisibleTo(&page));
  EXPECT_FALSE(page.Button(1059)->isVisibleTo(&page));
  ResetDeviceGlobals();
}

// The record follows the rounded text on every keystroke; the box keeps what was typed.
TEST_F(BasicPageTest, TypingFollowsInTheRecordAndTabCommitsBothRowsOfTheLevel) {
  QLineEdit& box = Box(kLevel[1].xBox);
  box.setFocus(Qt::MouseFocusReason);
  box.selectAll();
  // The record gets the nearest multiple of 50, but at least 50: 1 and 16 round to 0 and are
  // raised to 50, 162 / 50 = 3.24 gives 150, and 1620 / 50 = 32.4 gives 1600.
  const struct {
    char key;
    const char* shown;
    uint16_t record;
  } steps[] = {{'1', "1", 50}, {'6', "16", 50}, {'2', "162", 150}, {'0', "1620", 1600}};
  for (const auto& step : steps) {
    QTest::keyClick(&box, step.key);
    EXPECT_EQ(box.text(), step.shown);
    EXPECT_EQ(Level(1).cpiX, step.record) << step.shown;
    // Typing touches the typed row alone; the linked Y row waits for the commit.
    EXPECT_EQ(Level(1).cpiY, 800);
    EXPECT_EQ(applyStates.back(), true);
  }
  // Leaving the box commits it: the text becomes the rounded value, the slider goes to 1600 / 50 =
  // 32, and the linked Y row takes both.
  QTest::keyClick(&box, Qt::Key_Tab);
  EXPECT_EQ(box.text(), "1600");
  EXPECT_EQ(Slider(kLevel[1].xSlider).value(), 32);
  EXPECT_EQ(Box(kLevel[1].yBox).text(), "1600");
  EXPECT_EQ(Slider(kLevel[1].ySlider).value(), 32);
  EXPECT_EQ(Level(1).cpiY, 1600);
}

TEST_F(BasicPageTest, CommittedValuesAreRoundedIntoRangeOnTheGrid) {
  const auto recorder = MessageBoxSeam::Record();
  // Halves round up: 1625 / 50 = 32.5 becomes 33, shown as 1650, while 1624 gives 32.48 and so
  // 1600. Results stay within 50 and 26000. The last two inputs exceed a signed 32-bit integer
  // (3000000000) and an unsigned one (9999999999), and must end at the maximum rather than wrap to
  // a small value.
  const struct {
    QString typed;
    QString shown;
    int position;
  } cases[] = {{"1625", "1650", 33},
               {"1624", "1600", 32},
               {"74", "50", 1},
               {"75", "100", 2},
               {"0", "50", 1},
               {"30000", "26000", 520},
               {"", "50", 1},
               {"3000000000", "26000", 520},
               {"9999999999", "26000", 520}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    QLineEdit& box = Box(kLevel[0].xBox);
    Retype(box, c.typed);
    QTest::keyClick(&box, Qt::Key_Tab);
    EXPECT_EQ(box.text(), c.shown);
    EXPECT_EQ(Box(kLevel[0].yBox).text(), c.shown);
    EXPECT_EQ(Slider(kLevel[0].xSlider).value(), c.position);
    EXPECT_EQ(Slider(kLevel[0].ySlider).value(), c.position);
    EXPECT_EQ(Level(0).cpiX, c.shown.toUInt());
    EXPECT_EQ(Level(0).cpiY, c.shown.toUInt());
  }
  // Only emptying the box is refused by the read-back.
  EXPECT_EQ(recorder.Texts(), QStringList({"Enter a positive integer."}));
}

// The message takes the focus from the emptied box, which is committed as empty.
TEST_F(BasicPageTest, DeletingAllDigitsShowsTheMessageAtOnceAndTheBoxBecomes50) {
  QString shown;
  // Queued before the typing, because the message box runs its own event loop and Retype does not
  // return until something closes it. No recorder is set here, so a real box opens.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    shown = box->text();
    box->accept();
  });
  QLineEdit& box = Box(kLevel[2].yBox);
  Retype(box, "");
  EXPECT_EQ(shown, "Enter a positive integer.");
  EXPECT_EQ(box.text(), "50");
  EXPECT_EQ(Box(kLevel[2].xBox).text(), "50");
  EXPECT_EQ(Level(2).cpiY, 50);
  EXPECT_EQ(Level(2).cpiX, 50);
  EXPECT_EQ(Slider(kLevel[2].ySlider).value(), 1);
}

TEST_F(BasicPageTest, BackgroundClickAndEnterCommitTheFocusedBox) {
  QLineEdit& x4 = Box(kLevel[3].xBox);
  Retype(x4, "1624");
  QTest::mouseClick(&page, Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_EQ(x4.text(), "1600");
  EXPECT_EQ(Box(kLevel[3].yBox).text(), "1600");
  // The commit must not depend on losing the focus: the box still has it after the click.
  EXPECT_EQ(QApplication::focusWidget(), &x4);

  QLineEdit& y1 = Box(kLevel[0].yBox);
  Retype(y1, "1234");
  QTest::keyClick(&y1, Qt::Key_Return);
  EXPECT_EQ(y1.text(), "1250");
  EXPECT_EQ(Box(kLevel[0].xBox).text(), "1250");
  EXPECT_EQ(Slider(kLevel[0].xSlider).value(), 25);
  EXPECT_EQ(Level(0).cpiX, 1250);
  EXPECT_EQ(Level(0).cpiY, 1250);
  // Escape in a box and Enter in a list must neither close the page nor alter the committed value,
  // which the checks after them confirm.
  QTest::keyClick(&y1, Qt::Key_Escape);
  Pick(*page.Combo(kLodList), 0);
  QTest::keyClick(page.Combo(kLodList), Qt::Key_Return);
  EXPECT_TRUE(page.isVisible());
  EXPECT_EQ(y1.text(), "1250");
  EXPECT_EQ(g_settings.liftOffDistance, 1);
}

TEST_F(BasicPageTest, PastedLettersNeverReachTheBoxOrTheRecord) {
  QLineEdit& box = Box(kLevel[0].xBox);
  box.setFocus(Qt::MouseFocusReason);
  box.selectAll();
  // The mixed text is refused as a whole; it is not cut down to its digits, which would have given
  // 12.
  QGuiApplication::clipboard()->setText("12ab");
  box.paste();
  EXPECT_EQ(box.text(), "400");
  EXPECT_EQ(Level(0).cpiX, 400);
  QGuiApplication::clipboard()->setText("2000");
  // The refused paste left the old text selected, so 2000 replaces 400. Inserted beside it, the
  // record would not read 2000.
  box.paste();
  EXPECT_EQ(Level(0).cpiX, 2000);
}

// Dragging the level 3 Y slider from 32 to 40, checked on every step.
TEST_F(BasicPageTest, SliderDragMovesBothRowsWhenLinkedAndOneWhenIndependent) {
  for (const bool independent : {false, true}) {
    SCOPED_TRACE(independent ? "independent" : "linked");
    // Each pass starts again from 1600 in both rows and with the box clear, since the linked pass
    // leaves level 3 at 2000.
    Load([](SettingsRecord&) {});
    if (independent) QTest::mouseClick(page.CheckBox(kXySettings), Qt::LeftButton);
    QSlider& slider = Slider(kLevel[2].ySlider);
    slider.setFocus(Qt::MouseFocusReason);
    for (int position = 33; position <= 40; ++position) {
      QTest::keyClick(&slider, Qt::Key_Right);
      const auto cpi = static_cast<uint16_t>(position * 50);
      EXPECT_EQ(Level(2).cpiY, cpi);
      EXPECT_EQ(Box(kLevel[2].yBox).text(), QString::number(cpi));
      EXPECT_EQ(Level(2).cpiX, independent ? 1600 : cpi);
      EXPECT_EQ(Box(kLevel[2].xBox).text(), QString::number(independent ? 1600 : cpi));
      EXPECT_EQ(Slider(kLevel[2].xSlider).value(), independent ? 32 : position);
    }
    EXPECT_EQ(applyStates.back(), true);
  }
}

TEST_F(BasicPageTest, UncheckingXySettingsCopiesEveryXToItsYHiddenLevelsIncluded) {
  Load([](SettingsRecord& r) {
    // The fields are flag, X and Y. The flag of level 1 makes the page load with the box checked;
    // levels 2 and 3 keep equal default values, and level 4 differs while hidden by the count of
    // 2.
    r.cpiLevels[0] = {1, 400, 800};
    r.cpiLevels[3] = {1, 3200, 6400};
    r.cpiLevelCount = 2;
  });
  ASSERT_TRUE(page.CheckBox(kXySettings)->isChecked());
  ASSERT_FALSE(Box(kLevel[3].yBox).isVisibleTo(&page));
  QTest::mouseClick(page.CheckBox(kXySettings), Qt::LeftButton);
  const uint16_t x[] = {400, 800, 1600, 3200};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Box(kLevel[i].yBox).text(), QString::number(x[i]));
    EXPECT_EQ(Slider(kLevel[i].ySlider).value(), x[i] / 50);
    EXPECT_EQ(Level(i).cpiY, x[i]);
  }

  // Checking it again leaves the values alone.
  QTest::mouseClick(page.CheckBox(kXySettings), Qt::LeftButton);
  EXPECT_EQ(Box(kLevel[3].yBox).text(), "3200");
}

TEST_F(BasicPageTest, FewerLevelsHideTheRestWhoseValuesComeBack) {
  Pick(*page.Combo(kLevelCountList), 1);
  EXPECT_EQ(g_settings.cpiLevelCount, 2);
  for (size_t i = 0; i < 4; ++i) {
    const LevelIds& l = kLevel[i];
    for (int id : {l.name, l.marker, l.xLabel, l.yLabel, l.xSlider, l.ySlider, l.xBox, l.yBox}) {
      EXPECT_EQ(page.Control(id)->isVisibleTo(&page), i < 2) << id;
    }
  }
  // Hiding changes no CPI value, which is why the box can show 3200 again after the count returns
  // to 4.
  EXPECT_EQ(Level(3).cpiX, 3200);
  EXPECT_TRUE(applyStates.back());
  Pick(*page.Combo(kLevelCountList), 3);
  EXPECT_TRUE(Box(kLevel[3].xBox).isVisibleTo(&page));
  EXPECT_EQ(Box(kLevel[3].xBox).text(), "3200");
  EXPECT_EQ(g_settings.cpiLevelCount, 4);
  // The record equals its starting state again, so the page reports that there is nothing to
  // apply.
  EXPECT_FALSE(applyStates.back());
}

TEST_F(BasicPageTest, SwitchesAndLiftOffDistanceGoIntoTheRecordAtOnce) {
  const struct {
    int box;
    uint8_t SettingsRecord::*field;
    uint8_t checked;
    uint8_t clear;
  } switches[] = {{kAngleSnapping, &SettingsRecord::angleSnapping, 1, 0},
                  {kRippleControl, &SettingsRecord::rippleControl, 1, 0},
                  {kDisableLed, &SettingsRecord::liftOffLed, 0, 1}};
  for (const auto& s : switches) {
    SCOPED_TRACE(s.box);
    QTest::mouseClick(page.CheckBox(s.box), Qt::LeftButton);
    EXPECT_EQ(g_settings.*s.field, s.checked);
    // The exact list shows one report per click: true for the change, then false once the second
    // click restores the value.
    EXPECT_EQ(applyStates, std::vector<bool>{true});
    QTest::mouseClick(page.CheckBox(s.box), Qt::LeftButton);
    EXPECT_EQ(g_settings.*s.field, s.clear);
    EXPECT_EQ(applyStates, (std::vector<bool>{true, false}));
    applyStates.clear();
  }
  Pick(*page.Combo(kLodList), 1);
  EXPECT_EQ(g_settings.liftOffDistance, 2);
  Pick(*page.Combo(kLodList), 0);
  EXPECT_EQ(g_settings.liftOffDistance, 1);
}

TEST_F(BasicPageTest, LoadShowsUnknownCodesAsTheNearestChoiceAndKeepsThemInTheRecord) {
  for (const uint8_t count : {uint8_t{0}, uint8_t{7}}) {
    SCOPED_TRACE(count);
    Load([count](SettingsRecord& r) {
      r.cpiLevelCount = count;
      r.liftOffDistance = 3;
      // Neither switch knows the value 2: the LED box shows it as checked and the snapping box as
      // clear.
      r.liftOffLed = 2;
      r.angleSnapping = 2;
      r.rippleControl = 1;
    });
    EXPECT_EQ(page.Combo(kLevelCountList)->currentText(), "4");
    EXPECT_TRUE(Box(kLevel[3].yBox).isVisibleTo(&page));
    EXPECT_EQ(page.Combo(kLodList)->currentText(), "1mm");
    EXPECT_TRUE(page.CheckBox(kDisableLed)->isChecked());
    EXPECT_FALSE(page.CheckBox(kAngleSnapping)->isChecked());
    EXPECT_TRUE(page.CheckBox(kRippleControl)->isChecked());
    EXPECT_EQ(g_settings.cpiLevelCount, count);
    EXPECT_EQ(g_settings.liftOffDistance, 3);
  }
  // Loading kept the odd codes, whereas storing writes what the controls show: count 7 becomes 4,
  // lift-off 3 becomes 1, and the 2 in both switches becomes 0.
  page.StoreToSettings();
  EXPECT_EQ(g_settings.cpiLevelCount, 4);
  EXPECT_EQ(g_settings.liftOffDistance, 1);
  EXPECT_EQ(g_settings.liftOffLed, 0);
  EXPECT_EQ(g_settings.angleSnapping, 0);
  EXPECT_EQ(g_settings.rippleControl, 1);
}

// Only level 1's flag decides the mode; other levels keep their different values.
TEST_F(BasicPageTest, LoadRoundsTheLevelsAndTakesTheModeFromLevelOne) {
  Load([](SettingsRecord& r) {
    r.cpiLevels[1] = {1, 800, 1600};
    r.cpiLevels[2] = {0, 1625, 30000};
    r.liftOffDistance = 2;
    r.cpiLevelCount = 3;
  });
  EXPECT_FALSE(page.CheckBox(kXySettings)->isChecked());
  EXPECT_EQ(Box(kLevel[1].xBox).text(), "800");
  EXPECT_EQ(Box(kLevel[1].yBox).text(), "1600");
  EXPECT_EQ(Box(kLevel[2].xBox).text(), "1650");
  EXPECT_EQ(Slider(kLevel[2].ySlider).value(), 520);
  EXPECT_EQ(Level(2).cpiX, 1650);  // the write-out's box change stores the shown value
  EXPECT_EQ(Level(2).cpiY, 26000);
  EXPECT_EQ(page.Combo(kLodList)->currentText(), "2mm");
  EXPECT_FALSE(Box(kLevel[3].xBox).isVisibleTo(&page));

  page.StoreToSettings();
  // The store derives each flag from the values: level 3 was loaded with 0 but holds 1650 and
  // 26000, so it gets 1.
  EXPECT_EQ(Level(0).xyDiffer, 0);
  EXPECT_EQ(Level(1).xyDiffer, 1);
  EXPECT_EQ(Level(2).xyDiffer, 1);
  EXPECT_EQ(g_settings.cpiLevelCount, 3);
  EXPECT_EQ(g_settings.liftOffDistance, 2);

  // Here the flag is set although the values are equal. The box follows the flag on load, but the
  // store compares 400 with 400 and writes 0.
  Load([](SettingsRecord& r) { r.cpiLevels[0] = {1, 400, 400}; });
  EXPECT_TRUE(page.CheckBox(kXySettings)->isChecked());
  page.StoreToSettings();
  EXPECT_EQ(Level(0).xyDiffer, 0);
}

TEST_F(BasicPageTest, EnableControlsSwitchesTheInputsOnlyAndKeepsTheValues) {
  page.EnableControls(false);
  for (int id :
       {kLodList, kLevelCountList, kAngleSnapping, kDisableLed, kRippleControl, kXySettings}) {
    EXPECT_FALSE(page.Control(id)->isEnabled()) << id;
  }
  for (const LevelIds& l : kLevel) {
    for (int id : {l.xSlider, l.ySlider, l.xBox, l.yBox}) {
      EXPECT_FALSE(page.Control(id)->isEnabled()) << id;
    }
    EXPECT_TRUE(page.Control(l.marker)->isEnabled());
    EXPECT_TRUE(page.Control(l.name)->isEnabled());
  }
  page.EnableControls(true);
  EXPECT_TRUE(Box(kLevel[3].yBox).isEnabled());
  EXPECT_TRUE(page.Control(kLodList)->isEnabled());
  EXPECT_EQ(Box(kLevel[3].yBox).text(), "3200");
}

// A block of distinctive sensor values, shown by the page, stored and written back, reads
// back from the mouse as exactly what the page showed.
class BasicPageRoundTripTest : public test::SimFixture {};

TEST_F(BasicPageRoundTripTest, TheMouseHoldsWhatThePageShows) {
  SettingsRecord sent;
  SetDefaultSettings(sent);
  sent.liftOffDistance = 2;
  sent.liftOffLed = 0;
  sent.angleSnapping = 1;
  sent.rippleControl = 0;
  sent.cpiLevelCount = 3;
  // Level 1 carries the flag, so the page loads with independent rows. Level 2 has 1625, which the
  // page turns into 1650, and level 4 lies beyond the count of 3 but is still compared.
  sent.cpiLevels = {CpiLevel{1, 450, 950}, CpiLevel{1, 1625, 2000}, CpiLevel{0, 26000, 26000},
                    CpiLevel{0, 50, 50}};
  sim::MouseState mouse = model_->Mouse();
  WriteRecordToBlock(sent, mouse.block);
  model_->SetMouse(mouse);
  PlugWired();
  ASSERT_TRUE(OpenDevice(kVendorId, kWiredProductId));

  QWidget host;
  CSensorDlg page;
  page.Create(&host);
  ASSERT_EQ(ReadConfigBlock(400), kStatusSuccess);
  ParseConfigBlock(g_appliedSettings);
  page.LoadFromSettings();
  page.StoreToSettings();
  ASSERT_EQ(WriteSensorSettings(g_settings, 500), kStatusSuccess);
  ASSERT_EQ(ReadConfigBlock(400), kStatusSuccess);

  const SettingsRecord& held = g_settings;
  EXPECT_EQ(held.liftOffDistance, page.Combo(kLodList)->currentIndex() + 1);
  EXPECT_EQ(held.liftOffDistance, 2);
  EXPECT_EQ(held.liftOffLed, page.CheckBox(kDisableLed)->isChecked() ? 0 : 1);
  EXPECT_EQ(held.angleSnapping, 1);
  EXPECT_EQ(held.rippleControl, 0);
  EXPECT_EQ(held.cpiLevelCount, page.Combo(kLevelCountList)->currentText().toUInt());
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(held.cpiLevels[i].cpiX, page.Edit(kLevel[i].xBox)->text().toUInt());
    EXPECT_EQ(held.cpiLevels[i].cpiY, page.Edit(kLevel[i].yBox)->text().toUInt());
    EXPECT_EQ(held.cpiLevels[i].xyDiffer, held.cpiLevels[i].cpiX != held.cpiLevels[i].cpiY);
  }
  // The rounded 1650 is held rather than 1625, and level 1 keeps 950 beside 450 because its rows
  // were not linked.
  EXPECT_EQ(held.cpiLevels[1].cpiX, 1650);
  EXPECT_EQ(held.cpiLevels[0].cpiY, 950);
}

}  // namespace
}  // namespace k5w
