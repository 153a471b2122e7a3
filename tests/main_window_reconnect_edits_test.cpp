#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <functional>

#include "listener.h"
#include "main_window_fixture.h"
#include "page_input.h"
#include "qt_print.h"
#include "settings_record.h"

// The mouse coming back (its link lost and found again, the cable plugged in or pulled out) is
// read again. No edit the user has not applied is lost on the way, and a pop-up that is open
// meanwhile hands its result to the row it was opened from.

namespace k5w {
namespace {

using sim::Unit;

DeviceEvent Event(uint8_t code, uint8_t argument) {
  DeviceEvent event;
  event.bytes = {code, argument};
  return event;
}

class ReconnectEditsTest : public test::MainWindowFixture {
 protected:
  void StartShownOn(Connection connection) {
    PlugReceiver();
    if (connection == Connection::Wired) PlugWired();
    CUpdaterDlg& window = Start();
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_EQ(ConnectionState, connection);
  }

  // The ways the mouse comes back (public, for the tables below).
 public:
  void LoseAndFindLink() {
    Window().HandleDeviceEvent(Event(event_code::kLink, 0xF0));
    Settle();
    ASSERT_EQ(ConnectionState, Connection::NoDevice);
    Window().HandleDeviceEvent(Event(event_code::kBattery, 50));
    Settle();
  }
  void PlugCable() { Plug(Unit::WiredMouse); }
  // Another program makes the mouse left-handed, and the link is lost and found again.
  void SwapPrimaryButtonsAndComeBack() {
    sim::MouseState mouse = model_->Mouse();
    SettingsRecord held;
    ParseBlock(mouse.block, held);
    std::swap(held.buttons[kSlotLeft], held.buttons[kSlotRight]);
    WriteRecordToBlock(held, mouse.block);
    model_->SetMouse(mouse);
    LoseAndFindLink();
  }
  void PullCable() { Unplug(Unit::WiredMouse); }

 protected:
  // The mouse's settings change behind the tool's back (another program wrote them).
  SettingsRecord ChangeHeldSettings() {
    sim::MouseState mouse = model_->Mouse();
    SettingsRecord held;
    ParseBlock(mouse.block, held);
    held.liftOffDistance = 2;
    held.deepSleep = 0x07;
    held.cpiLevels[3] = {0, 6400, 6400};
    WriteRecordToBlock(held, mouse.block);
    model_->SetMouse(mouse);
    return held;
  }

  SettingsRecord Held() {
    SettingsRecord held;
    ParseBlock(model_->Mouse().block, held);
    return held;
  }
};

struct Comeback {
  const char* name;
  Connection start;
  Connection end;
  void (ReconnectEditsTest::*happen)();
};

void PrintTo(const Comeback& c, std::ostream* os) {
  *os << c.name;
}

const Comeback kComebacks[] = {
    {"LinkLostAndFound", Connection::Wireless, Connection::Wireless,
     &ReconnectEditsTest::LoseAndFindLink},
    {"CablePlugged", Connection::Wireless, Connection::Wired, &ReconnectEditsTest::PlugCable},
    {"CablePulled", Connection::Wired, Connection::Wireless, &ReconnectEditsTest::PullCable},
};

class UnappliedEditsTest : public ReconnectEditsTest,
                           public testing::WithParamInterface<Comeback> {};

TEST_P(UnappliedEditsTest, StayOnTopOfWhatIsReadAndApplyStaysLit) {
  StartShownOn(GetParam().start);
  CUpdaterDlg& window = Window();
  Tabs()->setCurrentIndex(kBasicTab);
  test::Retype(*window.BasicPage().Edit(1020), "8000");
  Tabs()->setCurrentIndex(kAdvancedTab);
  QTest::mouseClick(window.AdvancedPage().CheckBox(1028), Qt::LeftButton);  // "Motion Sync"
  Tabs()->setCurrentIndex(kPowerTab);
  test::Retype(*window.PowerPage().Edit(1017), "30");
  Tabs()->setCurrentIndex(kButtonMappingTab);
  QTest::mouseClick(window.ButtonMappingPage().CheckBox(1028), Qt::LeftButton);  // left-handed
  ASSERT_TRUE(Enabled(kApplyButton));
  const SettingsRecord held = ChangeHeldSettings();

  (this->*GetParam().happen)();

  ASSERT_EQ(ConnectionState, GetParam().end);
  EXPECT_EQ(g_appliedSettings, held);
  EXPECT_TRUE(Enabled(kApplyButton));
  // The edits, in the record and on the pages.
  EXPECT_EQ(g_settings.cpiLevels[0].cpiX, 8000);
  EXPECT_EQ(g_settings.cpiLevels[0].cpiY, 8000);
  EXPECT_EQ(window.BasicPage().Edit(1020)->text(), "8000");
  EXPECT_EQ(g_settings.motionSync, 1);
  EXPECT_TRUE(window.AdvancedPage().CheckBox(1028)->isChecked());
  EXPECT_EQ(g_settings.powerSaving, 30);
  EXPECT_EQ(window.PowerPage().Edit(1017)->text(), "30");
  EXPECT_EQ(g_settings.buttons[kSlotRight].code, 0x01);  // LEFT CLICK
  EXPECT_EQ(g_settings.buttons[kSlotLeft].code, 0x02);   // RIGHT CLICK
  EXPECT_TRUE(window.ButtonMappingPage().CheckBox(1028)->isChecked());
  // What the user did not edit follows the mouse.
  EXPECT_EQ(g_settings.liftOffDistance, 2);
  EXPECT_EQ(window.BasicPage().Combo(1024)->currentText(), "2mm");
  EXPECT_EQ(g_settings.deepSleep, 0x07);
  EXPECT_EQ(g_settings.cpiLevels[3].cpiX, 6400);
  EXPECT_EQ(window.BasicPage().Edit(1023)->text(), "6400");

  Tabs()->setCurrentIndex(kBasicTab);
  window.OnApply();
  Settle();
  EXPECT_EQ(Held().cpiLevels[0].cpiX, 8000);
  EXPECT_EQ(Held().cpiLevels[3].cpiX, 6400);
}

INSTANTIATE_TEST_SUITE_P(Comebacks, UnappliedEditsTest, testing::ValuesIn(kComebacks),
                         [](const auto& p) { return std::string(p.param.name); });

// Where the mouse that comes back holds something else than what an edit was made against
// (another program changed it, or it is another mouse), what it holds wins: no edit moves from
// one mouse to another.
TEST_P(UnappliedEditsTest, GiveWayWhereTheMouseNowHoldsSomethingElse) {
  StartShownOn(GetParam().start);
  CUpdaterDlg& window = Window();
  Tabs()->setCurrentIndex(kBasicTab);
  test::Retype(*window.BasicPage().Edit(1020), "8000");
  ASSERT_TRUE(Enabled(kApplyButton));
  sim::MouseState mouse = model_->Mouse();
  SettingsRecord other;
  ParseBlock(mouse.block, other);
  other.cpiLevels[0] = {0, 3200, 3200};
  WriteRecordToBlock(other, mouse.block);
  model_->SetMouse(mouse);

  (this->*GetParam().happen)();

  ASSERT_EQ(ConnectionState, GetParam().end);
  EXPECT_EQ(g_settings.cpiLevels[0].cpiX, 3200);
  EXPECT_EQ(window.BasicPage().Edit(1020)->text(), "3200");
  EXPECT_FALSE(Enabled(kApplyButton));
}

// Picks an item of the open action menu as the user does with the keys, a submenu first if the
// path names one.
void PickFromMenu(QMenu& top, const QStringList& path) {
  QMenu* menu = &top;
  for (qsizetype i = 0; i < path.size(); ++i) {
    QAction* item = nullptr;
    for (QAction* action : menu->actions()) {
      if (action->text() == path[i]) item = action;
    }
    ASSERT_NE(item, nullptr) << path[i].toStdString();
    menu->setActiveAction(item);
    if (i + 1 == path.size()) {
      QTest::keyClick(menu, Qt::Key_Return);
    } else {
      QTest::keyClick(menu, Qt::Key_Right);
      menu = item->menu<QMenu*>();
    }
  }
}

// A pop-up of the Button Mapping page, chosen from a row's action menu and filled in.
struct PopUpCase {
  const char* name;
  Comeback comeback;
  int row;
  size_t entry;
  QStringList path;
  void (*fill)(CDialog& popup);
  ButtonAssignment chosen;  // clickFilter: as the mouse holds it
  QString text;
};

void PrintTo(const PopUpCase& c, std::ostream* os) {
  *os << c.name;
}

void PressCtrlAltC(CDialog& popup) {
  QTest::mouseClick(popup.CheckBox(1076), Qt::LeftButton);  // CTRL
  QTest::mouseClick(popup.CheckBox(1078), Qt::LeftButton);  // ALT
  QTest::keyClick(popup.window()->windowHandle(), Qt::Key_C);
}

void SlideToTheEnd(CDialog& popup) {
  QSlider& x = *popup.Slider(1077);
  x.setFocus();
  QTest::keyClick(&x, Qt::Key_End);
}

// Clicks a row of the Button Mapping page, picks an item of its action menu and fills in the
// pop-up it opens; meanwhile happens while the pop-up is open, before OK. The menu and then the
// pop-up run loops of their own; the timer acts in each in turn. False if no pop-up came.
bool ChooseInPopUp(ReconnectEditsTest& test, QPushButton* row, const QStringList& path,
                   void (*fill)(CDialog& popup), void (ReconnectEditsTest::*meanwhile)()) {
  bool picked = false;
  bool filled = false;
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    if (!picked) {
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        picked = true;
        PickFromMenu(*menu, path);
      }
      return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    auto* popup = modal != nullptr ? modal->findChild<CDialog*>() : nullptr;
    if (popup == nullptr || filled) return;
    filled = true;
    user.stop();
    fill(*popup);
    (test.*meanwhile)();
    QTest::mouseClick(popup->Button(1039), Qt::LeftButton);  // OK
  });
  user.start(1);
  QTest::mouseClick(row, Qt::LeftButton);
  return filled;
}

class PopUpResultTest : public ReconnectEditsTest, public testing::WithParamInterface<PopUpCase> {};

TEST_P(PopUpResultTest, GoesToTheRowItWasOpenedFromAfterTheMouseCameBack) {
  const PopUpCase& c = GetParam();
  StartShownOn(c.comeback.start);
  Tabs()->setCurrentIndex(kButtonMappingTab);
  CMouseSet& page = Window().ButtonMappingPage();
  const SettingsRecord before = g_settings;

  ASSERT_TRUE(ChooseInPopUp(*this, page.Button(c.row), c.path, c.fill, c.comeback.happen));
  ASSERT_EQ(ConnectionState, c.comeback.end);
  SettingsRecord expected = before;
  expected.buttons[c.entry] = c.chosen;
  EXPECT_EQ(g_settings, expected);
  EXPECT_EQ(page.Button(c.row)->text(), c.text);
  EXPECT_EQ(page.Button(1039)->text(), "RIGHT CLICK");
  EXPECT_TRUE(Enabled(kApplyButton));

  Window().OnApply();
  Settle();
  EXPECT_EQ(Held(), g_settings);
  EXPECT_FALSE(Enabled(kApplyButton));
}

INSTANTIATE_TEST_SUITE_P(
    PopUps, PopUpResultTest,
    testing::Values(PopUpCase{"KeyboardKeyOnTheMiddleRowWhileTheLinkIsLostAndFound", kComebacks[0],
                              1040, kSlotMiddle, QStringList{"KEYBOARD KEY"}, PressCtrlAltC,
                              ButtonAssignment{0x02, 0x05, 0x06, 0, 8}, "CTRL+Alt+C"},
                    PopUpCase{"KeyboardKeyOnTheBackRowWhileTheCableIsPlugged", kComebacks[1], 1042,
                              kSlotBack, QStringList{"KEYBOARD KEY"}, PressCtrlAltC,
                              ButtonAssignment{0x02, 0x05, 0x06, 0, 8}, "CTRL+Alt+C"},
                    PopUpCase{"FixedCpiOnTheForwardRowWhileTheCableIsPulled", kComebacks[2], 1041,
                              kSlotForward, QStringList{"CPI", "FIXED CPI"}, SlideToTheEnd,
                              ButtonAssignment{0x0C, 0x00, 26000, 26000, 8}, "CPI: 26000"}),
    [](const auto& p) { return std::string(p.param.name); });

// A reload while the pop-up is open flips left-handed mode, so the first row now edits the slot
// that holds the primary click: what was chosen for the old slot is dropped, and no slot takes it.
TEST_F(ReconnectEditsTest, APopUpResultIsDroppedWhenAReloadGaveItsRowAnotherSlot) {
  StartShownOn(Connection::Wireless);
  Tabs()->setCurrentIndex(kButtonMappingTab);
  CMouseSet& page = Window().ButtonMappingPage();
  ASSERT_EQ(page.Label(1076)->text(), "Right Button");

  ASSERT_TRUE(ChooseInPopUp(*this, page.Button(1039), QStringList{"KEYBOARD KEY"}, PressCtrlAltC,
                            &ReconnectEditsTest::SwapPrimaryButtonsAndComeBack));

  EXPECT_EQ(page.Label(1076)->text(), "Left Button");
  EXPECT_EQ(g_settings, Held());
  EXPECT_FALSE(Enabled(kApplyButton));
}

}  // namespace
}  // namespace k5w
