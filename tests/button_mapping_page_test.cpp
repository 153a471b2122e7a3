/*
 * Clicks the button mapping page like a user and checks the row texts, g_settings and the Apply
 * state that result. A click on a row button makes the page call TrackActionMenu, where the test's
 * pick function returns a command id; commands that need a pop-up then go through RunModal to the
 * answer function. Pop-ups hand their results over in globals such as g_keyText and g_fixedCpiX,
 * so a scripted answer can stand in for a real dialog. Settings, dialog results and the Apply
 * handler are process-wide state, which is why tests reset it and load a known record before
 * clicking. The last test also sends the mapping through a simulated mouse and back.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <functional>
#include <ostream>
#include <vector>

#include "button_mapping_page.h"
#include "commands.h"
#include "device_globals.h"
#include "device_ids.h"
#include "dialog_templates.h"
#include "fixed_cpi_dialog.h"
#include "keyboard_key_dialog.h"
#include "qt_print.h"
#include "settings_record.h"
#include "sim_fixture.h"
#include "transport.h"

namespace k5w {

// GoogleTest finds this by argument-dependent lookup when an EXPECT_EQ on assignments fails, so it
// has to live in the namespace of ButtonAssignment and not in the unnamed one below. The int{}
// conversions keep the 8-bit fields from being printed as characters.
static void PrintTo(const ButtonAssignment& b, std::ostream* os) {
  *os << std::hex << "{action 0x" << int{b.action} << ", code 0x" << int{b.code} << ", param1 0x"
      << b.param1 << ", param2 0x" << b.param2 << ", filter 0x" << int{b.clickFilter} << "}";
}

namespace {

// Control ids are looked up per dialog and per control kind: 1076 is a label here but the CTRL
// check box in the keyboard dialog, and 1039 is a row button here but the OK button in the
// pop-ups.
constexpr int kLeftHandedBox = 1028;
constexpr int kFirstRowLabel = 1076;
// Top to bottom, the order in which RowTexts lists the texts. It is not the order of the settings
// entries: 1041 shows entry 4 and 1042 shows entry 3.
constexpr int kRowButtons[] = {1039, 1040, 1041, 1042, 1043, 1044};

// The page with its two seams answered by the test: the tracked menu and the pop-ups.
class TestPage : public CMouseSet {
 public:
  // Returns the chosen command id. 0 stands for a menu closed without a choice, which is the
  // default.
  std::function<int(QMenu&)> pick = [](QMenu&) { return 0; };
  // Returns the pop-up's result code. By default a pop-up is cancelled without being opened.
  std::function<int(CDialog&)> answer = [](CDialog&) { return kIdCancel; };
  QPoint trackedAt;
  QStringList cpiItems;  // the CPI submenu as last tracked

 protected:
  int TrackActionMenu(QMenu& menu, const QPoint& at) override;
  int RunModal(CDialog& popup) override { return answer(popup); }
};

// Looks at direct children only and skips plain items with the same text. Returns null when there
// is no such submenu.
QMenu* Submenu(const QMenu& menu, const QString& title) {
  for (QAction* action : menu.actions()) {
    if (action->menu() != nullptr && action->text() == title) return action->menu<QMenu*>();
  }
  return nullptr;
}

// Notes the position and the CPI items before calling pick, so both are recorded even when the
// menu is dismissed. The list is cleared first because it describes the latest menu only. The menu
// must have a top-level CPI submenu.
int TestPage::TrackActionMenu(QMenu& menu, const QPoint& at) {
  trackedAt = at;
  cpiItems.clear();
  for (const QAction* action : Submenu(menu, "CPI")->actions()) cpiItems << action->text();
  return pick(menu);
}

// "MOUSE > LEFT CLICK 8001": every item with its path and command id, in menu order.
QStringList Listing(const QMenu& menu, const QString& prefix = {}) {
  // Recurses into submenus with the path so far as prefix: MUTE inside MEDIA gets the prefix
  // "MEDIA > " and becomes "MEDIA > MUTE 8024".
  QStringList items;
  for (const QAction* action : menu.actions()) {
    if (action->menu() != nullptr) {
      items << Listing(*action->menu<QMenu*>(), prefix + action->text() + " > ");
    } else {
      items << prefix + action->text() + " " + QString::number(action->data().toInt());
    }
  }
  return items;
}

// The command id of the item at path, as a click on it would send it.
int Pick(const QMenu& menu, const QStringList& path) {
  // Walks down through all but the last path element, then looks for a plain item named by the
  // last. For {"CPI", "FIXED CPI"} the loop runs once and ends in the CPI submenu; for {"DISABLE"}
  // it does not run at all. The path must not be empty.
  const QMenu* current = &menu;
  for (qsizetype i = 0; i + 1 < path.size() && current != nullptr; ++i) {
    current = Submenu(*current, path[i]);
  }
  if (current != nullptr) {
    for (const QAction* action : current->actions()) {
      if (action->menu() == nullptr && action->text() == path.back()) return action->data().toInt();
    }
  }
  // Records the failure and returns 0, so the page sees a dismissed menu and the test can run on.
  ADD_FAILURE() << "no menu item " << path.join(" > ").toStdString();
  return 0;
}

// Installs the choice, then clicks the row button, which opens the menu while the click is being
// delivered. The choice stays installed afterwards: a later plain click repeats it unless pick is
// replaced.
void Choose(TestPage& page, int buttonId, const QStringList& path) {
  page.pick = [path](QMenu& menu) { return Pick(menu, path); };
  QTest::mouseClick(page.Button(buttonId), Qt::LeftButton);
}

QStringList RowTexts(const CMouseSet& page) {
  QStringList texts;
  for (int id : kRowButtons) texts << page.Button(id)->text();
  return texts;
}

// Answers the KEYBOARD KEY dialog with CTRL+Alt+C and the FIXED CPI dialog with 800 / 1600.
int AnswerOk(CDialog& popup) {
  // Fills in the globals that the real dialogs would leave behind, without opening anything. The
  // page turns them into an assignment: modifiers 0x05 become the code and the captured 0x43
  // becomes param1 0x06, as the KEYBOARD KEY row of kItems shows.
  if (dynamic_cast<CKeyboard*>(&popup) != nullptr) {
    g_keyText = "CTRL+Alt+C";
    g_keyModifiers = 0x05;
    g_capturedVk = 0x43;
  } else if (dynamic_cast<CFixedCPI*>(&popup) != nullptr) {
    g_fixedCpiX = 800;
    g_fixedCpiY = 1600;
  } else {
    ADD_FAILURE() << "unknown pop-up";
  }
  return kIdOk;
}

// Runs a pop-up for real, with the user's steps once it is open.
std::function<int(CDialog&)> RunWith(std::function<void(CDialog&)> steps) {
  return [steps](CDialog& popup) {
    // The timer is queued before DoModal blocks, so the steps run inside the pop-up's own event
    // loop. Capturing popup by reference works because it outlives that loop.
    QTimer::singleShot(0, [&popup, steps] {
      ASSERT_TRUE(QTest::qWaitForWindowActive(popup.window()));
      steps(popup);
      // Ends a pop-up that the steps left open, since DoModal would otherwise not return. Steps
      // that pressed OK have closed it already, and their result stands.
      if (popup.isVisible()) popup.EndDialog(kIdCancel);
    });
    return popup.DoModal();
  };
}

// Every entry distinct, with an action the display rule does not name.
SettingsRecord Distinct() {
  SettingsRecord record;
  SetDefaultSettings(record);
  for (size_t i = 0; i < kButtonSlotCount; ++i) {
    // Entry 2, for example, becomes {0x7E, 0x12, 0x102, 0x202, 12}, so a value written to or
    // copied from the wrong entry shows up. The click filter is 10 plus the index, which is where
    // the 13, 14 and 16 expected in later tests come from. Loading these entries leaves the row
    // texts as they were.
    record.buttons[i] = {0x7E, static_cast<uint8_t>(0x10 + i), static_cast<uint16_t>(0x100 + i),
                         static_cast<uint16_t>(0x200 + i), static_cast<uint8_t>(10 + i)};
  }
  return record;
}

class ButtonMappingPageTest : public testing::Test {
 protected:
  // Resets the globals first, so nothing from an earlier test leaks in, and installs the Apply
  // handler before the page exists, so that no call is missed.
  ButtonMappingPageTest() {
    ResetDeviceGlobals();
    SetApplyButtonHandler([this](bool enable) { applyStates_.push_back(enable); });
    page_.Create(&host_);
    page_.show();
    host_.show();
    // Synthetic clicks need a window that is really on screen. This is an EXPECT because the
    // ASSERT macros return from the function, which a constructor does not allow.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&host_));
  }
  ~ButtonMappingPageTest() override { ResetDeviceGlobals(); }

  void Load(const SettingsRecord& record) {
    // Making current and applied settings equal means that there is nothing to apply at the start.
    // The states reported during loading are dropped, so applyStates_ holds just what the test's
    // own actions cause.
    g_settings = g_appliedSettings = record;
    page_.LoadFromSettings();
    applyStates_.clear();
  }

  QString Text(int buttonId) const { return page_.Button(buttonId)->text(); }

  // Declared before page_, so the page is destroyed first. A parent widget deletes the children it
  // still has, and the page is a member that must not be deleted that way.
  QWidget host_;
  TestPage page_;
  std::vector<bool> applyStates_;
};

TEST_F(ButtonMappingPageTest, TheActionMenuHoldsEveryItemInOrder) {
  QStringList listing;
  page_.pick = [&listing](QMenu& menu) {
    listing = Listing(menu);
    return 0;
  };
  QTest::mouseClick(page_.Button(1040), Qt::LeftButton);
  EXPECT_EQ(listing, QStringList({
                         "MOUSE > LEFT CLICK 8001",
                         "MOUSE > RIGHT CLICK 8002",
                         "MOUSE > MIDDLE CLICK 8003",
                         "MOUSE > FORWARD 8004",
                         "MOUSE > BACK 8005",
                         "MOUSE > SCROLL UP 8006",
                         "MOUSE > SCROLL DOWN 8007",
                         "KEYBOARD KEY 8040",
                         "CPI > CPI LOOP 8051",
                         "CPI > FIXED CPI 8052",
                         "MEDIA > PLAY/PAUSE 8021",
                         "MEDIA > NEXT 8022",
                         "MEDIA > PREVIOUS 8023",
                         "MEDIA > MUTE 8024",
                         "MEDIA > VOLUME UP 8025",
                         "MEDIA > VOLUME DOWN 8026",
                         "MEDIA > BROWSER 8027",
                         "MEDIA > EXPLORER 8028",
                         "DISABLE 8060",
                     }));
  const QPushButton& button = *page_.Button(1040);
  // The bottom of a widget's rect is its last pixel row, so for a button 23 pixels high it is 22
  // and the menu opens at 23, directly below the button.
  EXPECT_EQ(page_.trackedAt, button.mapToGlobal(button.rect().bottomLeft() + QPoint(0, 1)));
}

TEST_F(ButtonMappingPageTest, WheelRowsNeverOfferFixedCpiAndTheOtherRowsGetItBackSecond) {
  // The order matters, as one opening can affect the next: a wheel row twice in a row must cope
  // with the item already gone, and two other rows in a row must not add it twice. The default
  // pick dismisses each menu.
  const std::pair<int, QStringList> openings[] = {
      {1043, {"CPI LOOP"}}, {1040, {"CPI LOOP", "FIXED CPI"}}, {1044, {"CPI LOOP"}},
      {1044, {"CPI LOOP"}}, {1039, {"CPI LOOP", "FIXED CPI"}}, {1041, {"CPI LOOP", "FIXED CPI"}},
  };
  for (const auto& [buttonId, cpiItems] : openings) {
    QTest::mouseClick(page_.Button(buttonId), Qt::LeftButton);
    EXPECT_EQ(page_.cpiItems, cpiItems) << buttonId;
  }
}

// The click filter is left out on purpose: choosing an item does not change it.
struct ItemCase {
  QStringList path;
  uint8_t action;
  uint8_t code;
  uint16_t param1;
  uint16_t param2;
  QString text;
};

// The codes each item stores; KEYBOARD KEY and FIXED CPI as AnswerOk answers their dialogs.
const ItemCase kItems[] = {
    {{"MOUSE", "LEFT CLICK"}, 0x00, 0x01, 0, 0, "LEFT CLICK"},
    {{"MOUSE", "RIGHT CLICK"}, 0x00, 0x02, 0, 0, "RIGHT CLICK"},
    {{"MOUSE", "MIDDLE CLICK"}, 0x00, 0x04, 0, 0, "MIDDLE CLICK"},
    {{"MOUSE", "FORWARD"}, 0x00, 0x10, 0, 0, "FORWARD"},
    {{"MOUSE", "BACK"}, 0x00, 0x08, 0, 0, "BACK"},
    {{"MOUSE", "SCROLL UP"}, 0x01, 0x01, 0, 0, "SCROLL UP"},
    {{"MOUSE", "SCROLL DOWN"}, 0x01, 0xFF, 0, 0, "SCROLL DOWN"},
    {{"KEYBOARD KEY"}, 0x02, 0x05, 0x06, 0, "CTRL+Alt+C"},
    {{"CPI", "CPI LOOP"}, 0x09, 0xF1, 0, 0, "CPI LOOP"},
    {{"CPI", "FIXED CPI"}, 0x0C, 0x00, 800, 1600, "X: 800, Y: 1600"},
    {{"MEDIA", "PLAY/PAUSE"}, 0x20, 0xCD, 0, 0, "PLAY/PAUSE"},
    {{"MEDIA", "NEXT"}, 0x20, 0xB5, 0, 0, "NEXT"},
    {{"MEDIA", "PREVIOUS"}, 0x20, 0xB6, 0, 0, "PREVIOUS"},
    {{"MEDIA", "MUTE"}, 0x20, 0xE2, 0, 0, "MUTE"},
    {{"MEDIA", "VOLUME UP"}, 0x20, 0xE9, 0, 0, "VOLUME UP"},
    {{"MEDIA", "VOLUME DOWN"}, 0x20, 0xEA, 0, 0, "VOLUME DOWN"},
    {{"MEDIA", "BROWSER"}, 0x18, 0x96, 0x0001, 0, "BROWSER"},
    {{"MEDIA", "EXPLORER"}, 0x18, 0x94, 0x0001, 0, "EXPLORER"},
    {{"DISABLE"}, 0xFF, 0x00, 0, 0, "DISABLE"},
};

TEST_F(ButtonMappingPageTest, EveryItemOnEveryRowStoresItsCodesInThatRowsEntryOnly) {
  struct RowCase {
    int buttonId;
    bool leftHanded;
    size_t entry;
  };
  // Row 1039 appears twice because its entry depends on the mode: entry 1 normally, entry 0 when
  // left-handed.
  const RowCase rows[] = {{1039, false, 1}, {1039, true, 0},  {1040, false, 2}, {1041, false, 4},
                          {1042, false, 3}, {1043, false, 6}, {1044, false, 7}};
  page_.answer = AnswerOk;
  for (const RowCase& row : rows) {
    SettingsRecord before = Distinct();
    // LEFT CLICK in entry 1 is what turns left-handed mode on when the record is loaded. The
    // nonzero parameters show that action and code alone decide this.
    if (row.leftHanded) before.buttons[1] = {0x00, 0x01, 0x0003, 0x0004, 11};
    const bool wheel = row.buttonId >= 1043;
    for (const ItemCase& item : kItems) {
      if (wheel && item.path.back() == "FIXED CPI") continue;
      SCOPED_TRACE(testing::Message() << row.buttonId << (row.leftHanded ? " left-handed " : " ")
                                      << item.path.join(" > ").toStdString());
      Load(before);
      Choose(page_, row.buttonId, item.path);
      // Only four fields are replaced, so the filter must survive. DISABLE on row 1042 turns entry
      // 3 from {0x7E, 0x13, 0x103, 0x203, 13} into {0xFF, 0x00, 0, 0, 13}.
      SettingsRecord expected = before;
      ButtonAssignment& entry = expected.buttons[row.entry];
      entry.action = item.action;
      entry.code = item.code;
      entry.param1 = item.param1;
      entry.param2 = item.param2;
      for (size_t i = 0; i < kButtonSlotCount; ++i) {
        // Comparing entry by entry first names the one that differs; the comparison of whole
        // records below covers the remaining settings.
        EXPECT_EQ(g_settings.buttons[i], expected.buttons[i]) << "entry " << i;
      }
      EXPECT_EQ(g_settings, expected);
      EXPECT_EQ(Text(row.buttonId), item.text);
      EXPECT_EQ(page_.cpiItems.contains("FIXED CPI"), !wheel);
    }
  }
}

TEST_F(ButtonMappingPageTest, FixedCpiWithEqualAxesReadsAsOneValue) {
  Load(Distinct());
  page_.answer = [](CDialog&) {
    g_fixedCpiX = g_fixedCpiY = 800;
    return kIdOk;
  };
  Choose(page_, 1042, {"CPI", "FIXED CPI"});
  EXPECT_EQ(Text(1042), "CPI: 800");
  EXPECT_EQ(g_settings.buttons[kSlotBack], (ButtonAssignment{0x0C, 0x00, 800, 800, 13}));
}

TEST_F(ButtonMappingPageTest, CancelledPopUpsChangeNothing) {
  Load(Distinct());
  page_.answer = [](CDialog& popup) {
    // Leaves complete results in the globals and then cancels, which proves that the page goes by
    // the result code and not by what the globals hold.
    AnswerOk(popup);
    return kIdCancel;
  };
  Choose(page_, 1040, {"KEYBOARD KEY"});
  Choose(page_, 1040, {"CPI", "FIXED CPI"});
  page_.pick = [](QMenu&) { return 0; };  // the menu dismissed
  QTest::mouseClick(page_.Button(1040), Qt::LeftButton);
  EXPECT_EQ(g_settings, Distinct());
  // The loaded entry has an action without a text, so the row still shows what it showed before
  // Load.
  EXPECT_EQ(Text(1040), "MIDDLE CLICK");
}

TEST_F(ButtonMappingPageTest, TheRealFixedCpiDialogHandsItsAxesToTheRow) {
  Load(Distinct());
  page_.answer = RunWith([](CDialog& popup) {
    // With this box clicked, the axes can differ: X stays at 400 while Y moves.
    QTest::mouseClick(popup.CheckBox(1063), Qt::LeftButton);
    QSlider& y = *popup.Slider(1080);
    y.setFocus();
    // Sends 24 presses, from position 8 to 32. At 50 CPI per position that takes Y from 400 to
    // 1600.
    for (int position = 8; position < 32; ++position) QTest::keyClick(&y, Qt::Key_Right);
    QTest::mouseClick(popup.Button(1039), Qt::LeftButton);
  });
  Choose(page_, 1041, {"CPI", "FIXED CPI"});
  EXPECT_EQ(Text(1041), "X: 400, Y: 1600");
  EXPECT_EQ(g_settings.buttons[kSlotForward], (ButtonAssignment{0x0C, 0x00, 400, 1600, 14}));
}

TEST_F(ButtonMappingPageTest, TheRealKeyboardDialogHandsItsKeyToTheRow) {
  Load(Distinct());
  page_.answer = RunWith([](CDialog& popup) {
    // ALT is clicked before CTRL, yet the text expected below starts with CTRL: the order of the
    // clicks does not matter.
    QTest::mouseClick(popup.CheckBox(1078), Qt::LeftButton);  // ALT
    QTest::mouseClick(popup.CheckBox(1076), Qt::LeftButton);  // CTRL
    // Sent to the native window rather than to a widget, so that Qt routes the key to the focused
    // control as it would a real key press.
    QTest::keyClick(popup.window()->windowHandle(), Qt::Key_C);
    QTest::mouseClick(popup.Button(1039), Qt::LeftButton);
  });
  Choose(page_, 1043, {"KEYBOARD KEY"});
  EXPECT_EQ(Text(1043), "CTRL+Alt+C");
  EXPECT_EQ(g_settings.buttons[kSlotWheelUp], (ButtonAssignment{0x02, 0x05, 0x06, 0, 16}));
}

TEST_F(ButtonMappingPageTest, KeyboardOkWithNothingChosenChangesNothing) {
  Load(Distinct());
  // Presses OK straight away. The row and the record must stay as they are even though the dialog
  // was not cancelled.
  page_.answer =
      RunWith([](CDialog& popup) { QTest::mouseClick(popup.Button(1039), Qt::LeftButton); });
  Choose(page_, 1044, {"KEYBOARD KEY"});
  EXPECT_EQ(g_settings, Distinct());
  EXPECT_EQ(Text(1044), "SCROLL DOWN");
}

TEST_F(ButtonMappingPageTest, LoadingShowsEachRowsEntryAndKeepsTextsOfUnknownCodes) {
  SettingsRecord first;
  SetDefaultSettings(first);
  // Gives all six rows a known text, so that a text kept by the second load can be recognised.
  Load(first);
  EXPECT_EQ(RowTexts(page_), QStringList({"RIGHT CLICK", "MIDDLE CLICK", "FORWARD", "BACK",
                                          "SCROLL UP", "SCROLL DOWN"}));
  EXPECT_FALSE(page_.CheckBox(kLeftHandedBox)->isChecked());
  EXPECT_EQ(page_.Label(kFirstRowLabel)->text(), "Right Button");

  SettingsRecord second = Distinct();
  second.buttons[0] = {0x0C, 0x00, 800, 800, 0};  // not shown: the right button is no LEFT CLICK
  second.buttons[1] = {0x02, 0x05, 0x06, 0, 0};
  second.buttons[2] = {0x02, 0x00, 0x28, 0, 0};
  // The action 0xFF alone makes this DISABLE, although the menu stores code 0x00 with it.
  second.buttons[3] = {0xFF, 0x07, 0, 0, 0};
  // Still BROWSER, although the menu stores param1 0x0001: the text follows action and code.
  second.buttons[4] = {0x18, 0x96, 0x0005, 0, 0};
  second.buttons[5] = {0x00, 0x08, 0, 0, 0};  // no row shows entry 5
  second.buttons[6] = {0x00, 0x03, 0, 0, 0};  // a code the display rule does not name
  second.buttons[7] = {0x0C, 0x00, 800, 1600, 0};
  Load(second);
  // Row order, not entry order: BROWSER from entry 4 comes before DISABLE from entry 3. SCROLL UP
  // is left over from the first load, because entry 6 has no text of its own.
  EXPECT_EQ(RowTexts(page_), QStringList({"CTRL+Alt+C", "ENTER", "BROWSER", "DISABLE", "SCROLL UP",
                                          "X: 800, Y: 1600"}));
}

TEST_F(ButtonMappingPageTest, LoadingALeftClickRightButtonTurnsLeftHandedModeOn) {
  SettingsRecord record = Distinct();
  record.buttons[0] = {0x00, 0x04, 0, 0, 0};
  record.buttons[1] = {0x00, 0x01, 0x0003, 0x0004, 0};
  Load(record);
  EXPECT_TRUE(page_.CheckBox(kLeftHandedBox)->isChecked());
  EXPECT_EQ(page_.Label(kFirstRowLabel)->text(), "Left Button");
  EXPECT_EQ(Text(1039), "MIDDLE CLICK");
  // In left-handed mode the first row edits entry 0, while entry 1 keeps the LEFT CLICK.
  Choose(page_, 1039, {"DISABLE"});
  EXPECT_EQ(g_settings.buttons[0].action, 0xFF);

  // Without LEFT CLICK in entry 1 the next load must turn the mode off again, and the first row
  // goes back to showing entry 1.
  record.buttons[1] = {0x00, 0x02, 0, 0, 0};
  Load(record);
  EXPECT_FALSE(page_.CheckBox(kLeftHandedBox)->isChecked());
  EXPECT_EQ(page_.Label(kFirstRowLabel)->text(), "Right Button");
  EXPECT_EQ(Text(1039), "RIGHT CLICK");
}

TEST_F(ButtonMappingPageTest, TheLeftHandedSwitchSwapsOnAndCopiesOff) {
  SettingsRecord record = Distinct();
  record.buttons[0] = {0x00, 0x01, 0, 0, 8};  // LEFT CLICK, filter 8
  record.buttons[1] = {0x00, 0x04, 0, 0, 5};  // MIDDLE CLICK, filter 5
  Load(record);
  ASSERT_EQ(Text(1039), "MIDDLE CLICK");

  QTest::mouseClick(page_.CheckBox(kLeftHandedBox), Qt::LeftButton);
  SettingsRecord expected = record;
  // Switching on exchanges whole entries, filters included: 5 moves to entry 0 and 8 to entry 1.
  expected.buttons[0] = {0x00, 0x04, 0, 0, 5};
  expected.buttons[1] = {0x00, 0x01, 0, 0, 8};
  EXPECT_EQ(g_settings.buttons[0], expected.buttons[0]);
  EXPECT_EQ(g_settings.buttons[1], expected.buttons[1]);
  EXPECT_EQ(g_settings, expected);
  EXPECT_EQ(page_.Label(kFirstRowLabel)->text(), "Left Button");
  EXPECT_EQ(Text(1039), "MIDDLE CLICK");
  EXPECT_EQ(applyStates_.back(), true);

  QTest::mouseClick(page_.CheckBox(kLeftHandedBox), Qt::LeftButton);
  // Switching off is not the reverse. Entry 1 receives a full copy of entry 0, and entry 0 then
  // becomes LEFT CLICK but keeps its filter, so both end with 5 and the 8 is gone.
  expected.buttons[0] = {0x00, 0x01, 0, 0, 5};
  expected.buttons[1] = {0x00, 0x04, 0, 0, 5};
  EXPECT_EQ(g_settings.buttons[0], expected.buttons[0]);
  EXPECT_EQ(g_settings.buttons[1], expected.buttons[1]);
  EXPECT_EQ(g_settings, expected);
  EXPECT_EQ(page_.Label(kFirstRowLabel)->text(), "Right Button");
  EXPECT_EQ(Text(1039), "MIDDLE CLICK");
}

TEST_F(ButtonMappingPageTest, EveryCommandReevaluatesApplyEvenWhenNothingChanges) {
  SettingsRecord record;
  SetDefaultSettings(record);
  Load(record);
  QTest::mouseClick(page_.Button(1040), Qt::LeftButton);  // the menu dismissed
  EXPECT_EQ(applyStates_, std::vector<bool>{false});

  applyStates_.clear();
  Choose(page_, 1040, {"MOUSE", "MIDDLE CLICK"});  // what the row already holds
  // A choice may report more than once, so the last state is what counts. back() needs at least
  // one report, hence the ASSERT.
  ASSERT_FALSE(applyStates_.empty());
  EXPECT_EQ(applyStates_.back(), false);

  Choose(page_, 1040, {"DISABLE"});
  EXPECT_EQ(applyStates_.back(), true);
  // Choosing the original action again makes the settings equal to the applied ones, so Apply goes
  // off: it follows the comparison, not the fact that something was edited.
  Choose(page_, 1040, {"MOUSE", "MIDDLE CLICK"});
  EXPECT_EQ(applyStates_.back(), false);
}

// Logs the keys that reach the window around the page.
class OuterWindow : public CDialog {
 public:
  OuterWindow() : CDialog(Template102()) {}
  QStringList keys;

 protected:
  bool PreTranslateKey(QKeyEvent& event) override {
    // Records the key and returns false, so that it carries on as if this window had not looked at
    // it.
    keys << QKeySequence(event.key()).toString();
    return false;
  }
};

TEST(ButtonMappingPageKeysTest, EnterAndEscapeCloseNothingAndEscapeGoesNoFurther) {
  SettingsRecord record;
  SetDefaultSettings(record);
  g_settings = record;
  OuterWindow outer;
  TestPage page;
  page.Create(&outer);
  page.show();
  page.LoadFromSettings();
  bool outerOpen = false;
  bool pageShown = false;
  // Queued before DoModal, so it runs inside the outer window's event loop. Visibility is read
  // before EndDialog, which would hide the window and spoil the check.
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(QTest::qWaitForWindowActive(outer.window()));
    QCheckBox& box = *page.CheckBox(kLeftHandedBox);
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_Escape);
    QTest::keyClick(&box, Qt::Key_Return);
    outerOpen = outer.isVisible();
    pageShown = page.isVisible();
    outer.EndDialog(kIdOk);
  });
  EXPECT_EQ(outer.DoModal(), kIdOk);
  EXPECT_TRUE(outerOpen);
  EXPECT_TRUE(pageShown);
  // Escape stops at the page, while Return travels on to the outer window and still closes
  // nothing.
  EXPECT_EQ(outer.keys, QStringList({"Return"}));
  EXPECT_EQ(g_settings, record);
  // This test has no fixture to clean up after it.
  ResetDeviceGlobals();
}

class ButtonMappingRoundTripTest : public test::SimFixture {};

TEST_F(ButtonMappingRoundTripTest, MappedRowsComeBackFromTheMouseWithTheSameTexts) {
  PlugWired();
  ASSERT_TRUE(OpenDevice(kVendorId, kWiredProductId));
  ASSERT_EQ(ReadConfigBlock(400), kStatusSuccess);
  g_appliedSettings = g_settings;

  QWidget host;
  TestPage page;
  page.Create(&host);
  page.show();
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  page.LoadFromSettings();
  page.answer = AnswerOk;
  // Moves LEFT CLICK into entry 1, so row 1039 below writes entry 0 and the mode itself has to
  // survive the round trip.
  QTest::mouseClick(page.CheckBox(kLeftHandedBox), Qt::LeftButton);
  Choose(page, 1039, {"KEYBOARD KEY"});
  Choose(page, 1040, {"CPI", "FIXED CPI"});
  Choose(page, 1041, {"MEDIA", "BROWSER"});
  Choose(page, 1042, {"MEDIA", "VOLUME UP"});
  Choose(page, 1043, {"CPI", "CPI LOOP"});
  Choose(page, 1044, {"DISABLE"});
  const QStringList mapped = RowTexts(page);
  ASSERT_EQ(mapped, QStringList({"CTRL+Alt+C", "X: 800, Y: 1600", "BROWSER", "VOLUME UP",
                                 "CPI LOOP", "DISABLE"}));
  // Copied now, because g_settings is wiped before the read back. The wipe ensures that the values
  // compared later come from the mouse.
  const SettingsRecord sent = g_settings;

  ASSERT_EQ(WriteButtonMap(g_settings, 500), kStatusSuccess);
  g_settings = {};
  ASSERT_EQ(ReadConfigBlock(400), kStatusSuccess);
  SettingsRecord record;
  ParseConfigBlock(record);
  for (size_t i = 0; i < kButtonSlotCount; ++i) {
    EXPECT_EQ(record.buttons[i], sent.buttons[i]) << "entry " << i;
  }

  g_settings = record;
  // A second page is used because rows keep their old text for unknown codes; on the first page a
  // lost mapping could go unnoticed.
  QWidget freshHost;
  TestPage fresh;
  fresh.Create(&freshHost);
  fresh.LoadFromSettings();
  EXPECT_EQ(RowTexts(fresh), mapped);
  // The mode is worked out again from the LEFT CLICK in entry 1 of the record read back.
  EXPECT_TRUE(fresh.CheckBox(kLeftHandedBox)->isChecked());
  EXPECT_EQ(fresh.Label(kFirstRowLabel)->text(), "Left Button");
}

}  // namespace
}  // namespace k5w
