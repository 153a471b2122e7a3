#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <set>
#include <vector>

#include "backup_file.h"
#include "button_actions.h"
#include "config_home.h"
#include "keys_tab.h"
#include "profile_store.h"
#include "profiles_dialog.h"
#include "qt_print.h"
#include "rules_tab.h"
#include "settings_record.h"
#include "shown_window_fixture.h"

namespace k5w {
namespace {

// What a screen reader says for a control: the captions tied to it, then its own name. The name
// is left out where it repeats a caption, and for a drop-down list where it is only the list's
// value (on Linux such a list is named by its current item; a list box gives its name as its
// value too, and is called by it).
QString SpokenName(QAccessibleInterface& control) {
  QStringList parts;
  for (const auto& [caption, relation] : control.relations(QAccessible::Label)) {
    parts << caption->text(QAccessible::Name);
  }
  const QString name = control.text(QAccessible::Name);
  const bool onlyTheValue =
      control.role() == QAccessible::ComboBox && name == control.text(QAccessible::Value);
  if (!name.isEmpty() && !onlyTheValue && !parts.contains(name)) {
    parts << name;
  }
  return parts.join(' ');
}

QString SpokenName(QWidget* control) {
  return SpokenName(*QAccessible::queryAccessibleInterface(control));
}

// The controls under node in the accessibility tree that a user can reach: shown, enabled and
// taking the keyboard focus. Tabs of a tab bar are among them, though no widget of their own.
void CollectReachable(QAccessibleInterface& node, std::vector<QAccessibleInterface*>& found) {
  for (int i = 0; i < node.childCount(); ++i) {
    QAccessibleInterface* child = node.child(i);
    if (child == nullptr) continue;
    const QAccessible::State state = child->state();
    if (state.invisible) continue;
    if (state.focusable && !state.disabled && !test::HandsFocusOn(child->object())) {
      found.push_back(child);
    }
    CollectReachable(*child, found);
  }
}

// Every control the tree holds has a name, and the tree holds every widget Tab reaches.
void ExpectAllNamed(QWidget& window) {
  std::vector<QAccessibleInterface*> inTree;
  CollectReachable(*QAccessible::queryAccessibleInterface(&window), inTree);
  std::set<QWidget*> widgetsInTree;
  for (QAccessibleInterface* control : inTree) {
    if (auto* widget = qobject_cast<QWidget*>(control->object())) widgetsInTree.insert(widget);
    EXPECT_FALSE(SpokenName(*control).trimmed().isEmpty())
        << "role " << control->role() << " value \""
        << control->text(QAccessible::Value).toStdString() << "\"";
  }
  EXPECT_EQ(widgetsInTree, test::FocusTargets(window));
}

class WindowAccessibilityTest : public test::ShownWindowFixture {
 protected:
  // The shown window's Profiles dialog, opened with one profile saved.
  ProfilesDialog& OpenProfilesDialog() {
    StartShown();
    MouseStatus status;
    status.block = model_->Mouse().block;
    EXPECT_EQ(
        ProfileStore(home_.Dir() / "k5w-config" / "profiles").Save("Desk", FormatBackup(status)),
        std::nullopt);
    Window().OpenProfilesDialog();
    ProfilesDialog& dialog = *Window().OpenedProfilesDialog();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    return dialog;
  }

 private:
  const test::PrivateConfigHome home_;
};

TEST_F(WindowAccessibilityTest, EveryControlAUserCanReachOnEveryPageHasAName) {
  StartShown();
  for (int tab : {kBasicTab, kAdvancedTab, kButtonMappingTab, kPowerTab, kPairingTab}) {
    SCOPED_TRACE(Tabs()->tabText(tab).toStdString());
    ShowPage(tab);
    ExpectAllNamed(Window());
  }
}

TEST_F(WindowAccessibilityTest, EveryControlOfBothPopUpsHasAName) {
  StartShown();
  for (const QStringList& path : {QStringList{"KEYBOARD KEY"}, QStringList{"CPI", "FIXED CPI"}}) {
    SCOPED_TRACE(path.join(" > ").toStdString());
    RunPopup(path, [](CDialog& popup) { ExpectAllNamed(*popup.window()); });
  }
}

// With a profile selected, every button of the dialog can be reached.
TEST_F(WindowAccessibilityTest, EveryControlOfTheProfilesDialogHasAName) {
  ProfilesDialog& dialog = OpenProfilesDialog();
  ASSERT_TRUE(dialog.ApplyButton()->isEnabled());
  ExpectAllNamed(dialog);
  EXPECT_EQ(SpokenName(dialog.List()), "Saved profiles");
}

// The tabs of the rules and the keys, with a rule in the table.
TEST_F(WindowAccessibilityTest, EveryControlOfTheRulesAndKeysTabsHasAName) {
  ProfilesDialog& dialog = OpenProfilesDialog();
  dialog.Rules()->AddButton()->click();
  dialog.Rules()->Table()->item(0, 0)->setText("firefox");
  for (QWidget* tab :
       {static_cast<QWidget*>(dialog.Rules()), static_cast<QWidget*>(dialog.Keys())}) {
    dialog.Sections()->setCurrentWidget(tab);
    SCOPED_TRACE(dialog.Sections()->tabText(dialog.Sections()->currentIndex()).toStdString());
    ExpectAllNamed(dialog);
  }
}

struct NameCase {
  int tab;
  int id;
  QString spoken;
};

// Controls whose captions alone would not say what they are, and lists named by their captions
// rather than by their items.
const NameCase kNames[] = {
    {kBasicTab, 1024, "LOD:"},
    {kBasicTab, 1019, "CPI Levels\uFF1A"},
    {kBasicTab, 1030, "CPI 2 X"},
    {kBasicTab, 1026, "CPI 2 Y"},
    {kBasicTab, 1042, "CPI 4 Y"},
    {kAdvancedTab, 1061, "Polling Rate"},
    {kAdvancedTab, 1066, "Left Button Multiclick Filter"},
    {kAdvancedTab, 1068, "Left Button Multiclick Filter"},
    {kAdvancedTab, 1035, "Forward Button Multiclick Filter"},
    {kAdvancedTab, 1024, "Back Button Multiclick Filter"},
    {kAdvancedTab, 1062, "Left Button SPDT"},
    {kAdvancedTab, 1063, "Right Button SPDT"},
    {kButtonMappingTab, 1039, "Right Button RIGHT CLICK"},
    {kButtonMappingTab, 1040, "Middle Button MUTE"},
    {kButtonMappingTab, 1044, "Wheel Down SCROLL DOWN"},
    {kPowerTab, 1017, "Power saving minutes"},
    {kPowerTab, 1018, "Deep sleep minutes"},
    {kPowerTab, 1029, "Enable Deep Sleep"},
    {kPairingTab, 1025, "Pair Dongle"},
};

TEST_F(WindowAccessibilityTest, ControlsAreCalledWhatAPersonWouldSay) {
  StartShown();
  const ActionItem& mute = *FindAction(8024);
  g_settings.buttons[kSlotMiddle] = {mute.action, mute.code, mute.param1, mute.param2, 0};
  Window().ButtonMappingPage().LoadFromSettings();

  for (const NameCase& c : kNames) {
    SCOPED_TRACE(testing::Message() << Tabs()->tabText(c.tab).toStdString() << " " << c.id);
    ShowPage(c.tab);
    EXPECT_EQ(SpokenName(Page(c.tab).Control(c.id)), c.spoken);
  }
  EXPECT_EQ(SpokenName(Window().Control(kFactoryResetButton)), "Factory Reset");
  EXPECT_EQ(SpokenName(Window().Control(kBatteryLabel)), "Battery Level: 85%");
  QStringList buttons;
  for (QPushButton* button : Window().findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
    if (button->isVisible()) buttons << SpokenName(button);
  }
  EXPECT_TRUE(buttons.contains("Profiles…")) << buttons.join(", ").toStdString();
}

TEST_F(WindowAccessibilityTest, TheFirstRowIsCalledAfterTheButtonItMapsInEitherHand) {
  StartShown();
  ShowPage(kButtonMappingTab);
  CMouseSet& page = Window().ButtonMappingPage();

  QTest::mouseClick(page.CheckBox(1028), Qt::LeftButton);
  EXPECT_EQ(SpokenName(page.Control(1039)), "Left Button RIGHT CLICK");
  QTest::mouseClick(page.CheckBox(1028), Qt::LeftButton);
  EXPECT_EQ(SpokenName(page.Control(1039)), "Right Button RIGHT CLICK");
}

struct PopUpNameCase {
  QStringList path;
  int id;
  QString spoken;
};

TEST_F(WindowAccessibilityTest, PopUpControlsAreCalledWhatAPersonWouldSay) {
  StartShown();
  const PopUpNameCase cases[] = {
      {{"CPI", "FIXED CPI"}, 1077, "CPI X"},        {{"CPI", "FIXED CPI"}, 1079, "CPI Y"},
      {{"CPI", "FIXED CPI"}, 1063, "X/Y Settings"}, {{"KEYBOARD KEY"}, 1078, "ALT"},
      {{"KEYBOARD KEY"}, 1074, "Enter a key:"},
  };
  for (const PopUpNameCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.path.join(" > ").toStdString() << " " << c.id);
    RunPopup(c.path,
             [&c](CDialog& popup) { EXPECT_EQ(SpokenName(popup.Control(c.id)), c.spoken); });
  }
}

}  // namespace
}  // namespace k5w
