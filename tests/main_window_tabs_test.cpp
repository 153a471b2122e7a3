/*
 * Checks the main window's frame around its pages: the tab control, the keys that move between
 * tabs or close the window, and the start-up paths that refuse or go on after an error. Tests plug
 * devices into the model before starting the window, because start-up decides what the user may
 * then do. Those that send keys or look at visibility use StartShown(), as focus and isVisible()
 * need a window on screen. Where a test claims that the mouse was left alone, it clears the
 * records after start-up and expects Commands() to be empty.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QWheelEvent>

#include "commands.h"
#include "dialog_templates.h"
#include "dialog_units.h"
#include "firmware_updater.h"
#include "main_window_fixture.h"
#include "qt_print.h"
#include "settings_record.h"
#include "system_command_server.h"

namespace k5w {
namespace {

using sim::Unit;
namespace cmd = command_code;

// A source of device notices that cannot be had. It outlives every window of the tests, whose
// destructor still tells it to stop.
struct RefusingSource final : HidNotificationSource {
  // The callback is dropped along with the refusal, so no notice can arrive from this source.
  bool Register(Deliver) override { return false; }
  void Unregister() override {}
} refusingNotices;

class MainWindowTabsTest : public test::MainWindowFixture {
 protected:
  // The probe is set through a free function and is not part of the window. Clearing it here,
  // which also happens after a failed assertion, keeps one test's probe from refusing start-up in
  // the next.
  ~MainWindowTabsTest() override { SetFirmwareUpdaterProbe({}); }

  // A window that does not become active is recorded as a failure but does not end the test:
  // ASSERT_ macros need a function that returns void, and this one returns the window.
  CUpdaterDlg& StartShown() {
    CUpdaterDlg& window = Start();
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    return window;
  }

  QTabBar* Bar() { return Tabs()->tabBar(); }
  // Goes through real mouse events, so whatever keeps the user from changing tabs applies here
  // too; setCurrentIndex() would pass it by.
  void ClickTab(int index) {
    QTest::mouseClick(Bar(), Qt::LeftButton, {}, Bar()->tabRect(index).center());
  }
  // An angle of -120 is one notch towards the user, which a tab bar takes as a step to the next
  // tab. Turning the other way would prove nothing on the first tab, where there is no earlier one
  // to go to.
  void TurnWheelOnTabs() {
    const QPointF at = Bar()->tabRect(0).center();
    QWheelEvent wheel(at, Bar()->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(Bar(), &wheel);
  }
  // Indices of the pages that can be seen inside the tab control.
  std::vector<int> VisiblePages() {
    // isVisible() is false while a parent is hidden, so the list stays empty until the window
    // itself is shown.
    std::vector<int> visible;
    for (int i = 0; i < Tabs()->count(); ++i) {
      if (Tabs()->widget(i)->isVisible()) visible.push_back(i);
    }
    return visible;
  }
};

TEST_F(MainWindowTabsTest, FivePagesBehindTabsWithTwoSpacesEachSide) {
  CUpdaterDlg& window = Start();

  const QStringList expected = {"  Basic Settings  ", "  Advanced Settings  ", "  Button Mapping  ",
                                "  Power Settings  ", "  Pairing  "};
  // Asserted because the loops below index expected and pages by tab number, and more tabs than
  // entries would read past their ends.
  ASSERT_EQ(Tabs()->count(), expected.size());
  for (int i = 0; i < Tabs()->count(); ++i) EXPECT_EQ(Tabs()->tabText(i), expected[i]);
  const std::vector<QWidget*> pages = {&window.BasicPage(), &window.AdvancedPage(),
                                       &window.ButtonMappingPage(), &window.PowerPage(),
                                       &window.PairingPage()};
  for (int i = 0; i < Tabs()->count(); ++i) EXPECT_EQ(Tabs()->widget(i), pages[i]);
  EXPECT_EQ(window.windowTitle(), "Vantor K5w 4k Configuration Tool");
  EXPECT_EQ(Text(kSoftwareVersionLabel), "1.03");
}

TEST_F(MainWindowTabsTest, ControlsSitAtTheirTemplateRectanglesAndUnusedOnesStayHidden) {
  CUpdaterDlg& window = StartShown();

  // Template rectangles are in dialog units, which scale with the font. Taking the units from the
  // window's own font keeps the expected pixels right whichever font is in use.
  const DialogBaseUnits units = BaseUnitsOf(window.font());
  for (MainWindowControl id :
       {kConnectionLabel, kDongleVersionLabel, kFactoryResetButton, kTabControl, kApplyButton}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(window.Control(id)->geometry(), MapDialogRect(Template102().Find(id)->rect, units));
  }
  // The int{} conversions give the braced list a single element type, which the range-based for
  // needs to deduce it.
  for (int id : {1085, int{kUnusedLabel1030}, int{kUnusedLabel1081}, int{kUnusedButton1025}}) {
    EXPECT_FALSE(window.Control(id)->isVisible()) << id;
  }
  EXPECT_EQ(Text(kSignalLevelLabel), "");
}

TEST_F(MainWindowTabsTest, UntilTheMouseAnswersTheUserCannotChangeTabsButAltPStillWorks) {
  StartShown();

  // The attempts share one window and nothing puts the tab back between them, so one that gets
  // through can make the later ones fail as well. The first name reported is the one to look at.
  const std::vector<std::pair<const char*, std::function<void()>>> attempts = {
      {"click", [this] { ClickTab(kButtonMappingTab); }},
      {"arrow key", [this] { QTest::keyClick(Bar(), Qt::Key_Right); }},
      {"End key", [this] { QTest::keyClick(Bar(), Qt::Key_End); }},
      {"wheel", [this] { TurnWheelOnTabs(); }},
      {"Ctrl+Tab", [this] { QTest::keyClick(Tabs(), Qt::Key_Tab, Qt::ControlModifier); }},
      {"Ctrl+PageDown", [this] { QTest::keyClick(Tabs(), Qt::Key_PageDown, Qt::ControlModifier); }},
  };
  for (const auto& [name, attempt] : attempts) {
    attempt();
    EXPECT_EQ(Tabs()->currentIndex(), kBasicTab) << name;
  }
  EXPECT_EQ(VisiblePages(), std::vector<int>{kBasicTab});

  QTest::keyClick(&Window(), Qt::Key_P, Qt::AltModifier);
  EXPECT_EQ(Tabs()->currentIndex(), kPairingTab);
  EXPECT_EQ(VisiblePages(), std::vector<int>{kPairingTab});
}

TEST_F(MainWindowTabsTest, OnceOurMouseAnswersTheUserChangesTabsFreely) {
  PlugWired();
  PlugReceiver();
  StartShown();
  ASSERT_EQ(Window().MouseLink(), kMouseLinkOurs);

  // Each move starts where the last one ended: the click lands on Button Mapping, the arrow goes
  // one right to Power Settings, and Ctrl+Tab goes on to Pairing, where the focus lands on its
  // button.
  ClickTab(kButtonMappingTab);
  EXPECT_EQ(Tabs()->currentIndex(), kButtonMappingTab);
  QTest::keyClick(Bar(), Qt::Key_Right);
  EXPECT_EQ(Tabs()->currentIndex(), kPowerTab);
  QTest::keyClick(Tabs(), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(Tabs()->currentIndex(), kPairingTab);
  EXPECT_EQ(QApplication::focusWidget(), PairDongle());

  ClickTab(kAdvancedTab);
  EXPECT_EQ(VisiblePages(), std::vector<int>{kAdvancedTab});
}

TEST_F(MainWindowTabsTest, AltPFromTheButtonMappingPageShowsOnlyThePairingPage) {
  PlugWired();
  PlugReceiver();
  StartShown();
  ClickTab(kButtonMappingTab);
  ASSERT_EQ(VisiblePages(), std::vector<int>{kButtonMappingTab});

  // window() climbs from the Basic page, hidden at this point, to the top-level window, so the key
  // is not sent to the page being shown.
  QTest::keyClick(Window().BasicPage().window(), Qt::Key_P, Qt::AltModifier);

  EXPECT_EQ(Tabs()->currentIndex(), kPairingTab);
  EXPECT_EQ(VisiblePages(), std::vector<int>{kPairingTab});
  EXPECT_EQ(QApplication::focusWidget(), PairDongle());
}

TEST_F(MainWindowTabsTest, EnterNeverClosesOrClicksWhileEscapeAndTheCloseBoxClose) {
  PlugWired();
  StartShown();
  // Return would normally click a focused dialog button, so the focus is put on the one whose
  // click would matter most. The records are cleared afterwards; without that, start-up's own
  // commands would hide whether a click sent any.
  Window().Control(kFactoryResetButton)->setFocus();
  ClearRecords();

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_TRUE(Window().isVisible());
  EXPECT_TRUE(Commands().empty());

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_FALSE(Window().isVisible());

  // Escape hid the window without destroying it, so the same object is shown again to try the
  // second way of closing.
  Window().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
  EXPECT_TRUE(Window().close());
  EXPECT_FALSE(Window().isVisible());
}

// Escape inside a page is that page's Cancel, which does nothing: the window stays, the page
// stays shown and what the user typed stays in the box and in the record.
struct EscapeCase {
  const char* name;
  int tab;
  int control;  // on the page; focused, and typed into where text is given
  const char* text;
  // Run after Escape. With text it tells whether the typed value is in g_settings; without text it
  // tells that g_settings still equals g_appliedSettings.
  bool (*edited)();
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const EscapeCase& c, std::ostream* os) {
  *os << c.name;
}

class EscapeInsideAPageTest : public MainWindowTabsTest,
                              public testing::WithParamInterface<EscapeCase> {};

TEST_P(EscapeInsideAPageTest, KeepsTheWindowThePageAndTheEdit) {
  const EscapeCase& c = GetParam();
  PlugWired();
  PlugReceiver();
  StartShown();
  Tabs()->setCurrentIndex(c.tab);
  // The cast is unchecked, so the widget of each tab used in the cases has to be a CDialog.
  auto* page = static_cast<CDialog*>(Tabs()->widget(c.tab));
  QWidget* control = page->Control(c.control);
  control->setFocus(Qt::MouseFocusReason);
  if (c.text != nullptr) {
    auto* box = page->Edit(c.control);
    // Typing replaces a selection; without it "8000" would be added to the number already in the
    // box.
    box->selectAll();
    QTest::keyClicks(box, c.text);
  }
  ClearRecords();

  QTest::keyClick(control, Qt::Key_Escape);

  EXPECT_TRUE(Window().isVisible());
  EXPECT_EQ(Tabs()->currentIndex(), c.tab);
  EXPECT_EQ(VisiblePages(), std::vector<int>{c.tab});
  EXPECT_EQ(QApplication::focusWidget(), control);
  if (c.text != nullptr) {
    EXPECT_EQ(page->Edit(c.control)->text(), c.text);
  }
  EXPECT_TRUE(c.edited());
  // APPLY is lit exactly in the cases that typed something, so Escape neither discards an edit nor
  // makes one.
  EXPECT_EQ(Enabled(kApplyButton), c.text != nullptr);
  EXPECT_TRUE(Commands().empty());
}

// The checks capture nothing, which lets them convert to the plain function pointer in EscapeCase.
// The power saving check compares only the bits under kMinutesMask, so typing "30" passes whatever
// the other bits hold.
INSTANTIATE_TEST_SUITE_P(
    Pages, EscapeInsideAPageTest,
    testing::Values(EscapeCase{"BasicCpiBox", kBasicTab, 1020, "8000",
                               [] { return g_settings.cpiLevels[0].cpiX == 8000; }},
                    EscapeCase{"AdvancedFilterBox", kAdvancedTab, 1070, "12",
                               [] { return g_settings.buttons[kSlotMiddle].clickFilter == 12; }},
                    EscapeCase{"PowerSavingBox", kPowerTab, 1017, "30",
                               [] { return (g_settings.powerSaving & kMinutesMask) == 30; }},
                    EscapeCase{"ButtonMappingRow", kButtonMappingTab, 1040, nullptr,
                               [] { return g_settings == g_appliedSettings; }},
                    EscapeCase{"PairDongle", kPairingTab, 1025, nullptr,
                               [] { return g_settings == g_appliedSettings; }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(MainWindowTabsTest, CloseRequestFromAnotherProgramClosesTheWindow) {
  StartShown();

  ASSERT_TRUE(SendSystemCommand(kCloseCommandId));

  EXPECT_TRUE(WaitUntil([this] { return !Window().isVisible(); }));
}

TEST_F(MainWindowTabsTest, OpenFirmwareUpdaterRefusesStartUpWithItsMessageOnly) {
  // Set before Start(), since the refusal is decided during start-up. Both devices are plugged in
  // so that the missing commands, listener threads and tabs below come from the refusal and not
  // from an absent mouse.
  SetFirmwareUpdaterProbe([] { return true; });
  PlugWired();
  PlugReceiver();

  CUpdaterDlg& window = Start();

  EXPECT_TRUE(window.Refused());
  EXPECT_EQ(boxes_.Texts(),
            QStringList{"The 4K dongle is being updated. Please wait until the update is complete "
                        "before opening the Configuration Tool."});
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(ListenerThreadCount(), 0);
  EXPECT_EQ(Tabs()->count(), 0);
  EXPECT_EQ(ConnectionState, Connection::NoDevice);
}

TEST_F(MainWindowTabsTest, RefusedRegistrationsAreReportedAndStartUpGoesOn) {
  PlugWired();
  PlugReceiver();
  // Only the receiver fails to open. The wired mouse can still be reached, so the connection and
  // version labels show that start-up went on after both messages.
  model_->FailOpen(Unit::Receiver, hid_error::kGenFailure);

  Start(refusingNotices);

  EXPECT_EQ(boxes_.Texts(),
            (QStringList{"regist input failed!", "RegisterDeviceNotification Failed!"}));
  EXPECT_EQ(Text(kConnectionLabel), "Wired");
  EXPECT_EQ(Text(kMouseVersionLabel), "1.03");
}

}  // namespace
}  // namespace k5w
