/*
 * Tests changing the mouse's profile without a click: by the program in front, by hot keys, and on
 * resume or arrival of the mouse, together with the dialog tabs that edit the rules for it. A
 * focus change enters through the fake source's listener and starts a rest; once that is over, the
 * automation writes the differing groups to the simulated mouse. A switch is judged mostly by the
 * commands recorded there, so steps not under test are followed by clearing the records. Begin has
 * to run before Focus, Rest or a signal is used, because it sets up what they act on.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "commands.h"
#include "focus_rest.h"
#include "group_changes.h"
#include "keys_tab.h"
#include "profile_automation.h"
#include "profile_automation_fixture.h"
#include "profile_switching.h"
#include "profiles_dialog.h"
#include "qt_print.h"
#include "resume_notifier.h"
#include "rules_tab.h"
#include "transport.h"

namespace k5w {
namespace {

namespace cmd = command_code;
using sim::Unit;
using test::SentCommand;

using test::ChangeGeneral;
using test::ChangeSensor;

// "Desk" differs from the mouse in the sensor group, "Game" in the general group: the commands
// written tell which profile a switch went to.
const std::vector<SentCommand> kToDesk{{Unit::Receiver, cmd::kLinkCheck},
                                       {Unit::Receiver, cmd::kWriteSensorSettings}};
// The short lists hold only for a mouse with neither profile on it. Coming from the other profile,
// that one's group has to be undone too, hence the two writes below.
const std::vector<SentCommand> kToGame{{Unit::Receiver, cmd::kLinkCheck},
                                       {Unit::Receiver, cmd::kWriteGeneralSettings}};
// From one of them to the other, either way.
const std::vector<SentCommand> kDeskGame{{Unit::Receiver, cmd::kLinkCheck},
                                         {Unit::Receiver, cmd::kWriteSensorSettings},
                                         {Unit::Receiver, cmd::kWriteGeneralSettings}};

// The window through the receiver with a fake desktop in front of it. The rest is ended by
// moving the virtual clock past it and running the timer's work at once: no test waits 300 ms.
class ProfileAutomationTest : public test::ProfileAutomationFixture {
 protected:
  // Profiles and rules are on disk and the receiver is plugged in before the window starts, as for
  // a user who set them up earlier. The records are cleared last, so that what start-up sent does
  // not count as a switch.
  void Begin(const ProfileRules& rules) {
    SaveProfile("Desk", ChangeSensor);
    SaveProfile("Game", ChangeGeneral);
    ASSERT_EQ(RulesFile().Save(rules), std::nullopt);
    model_->Plug(Unit::Receiver, true);
    Start();
    auto source = std::make_unique<test::FakeFocusSource>();
    // Taken while the test still owns the source, which the move below hands to the automation.
    // The shared pointer lets the test go on calling the listener.
    focus_ = source->listener();
    // No bus: the test tells the wake-ups itself.
    auto resumes = std::make_unique<ResumeNotifier>(std::string("unix:path=/nonexistent/k5w-bus"));
    resumes_ = resumes.get();
    Automation().Start({std::move(source), {}}, std::move(resumes));
    ClearRecords();
  }
  ProfileAutomation& Automation() { return Window().Automation(); }
  void Focus(const std::string& program, bool ours = false) { (*focus_)({program, {}, ours}); }
  // The clock has to move first, since RestOver does not end a rest that is still too short.
  // Settle then lets the writes finish.
  void Rest() {
    clock_.Advance(kFocusRest);
    Automation().RestOver();
    Settle();
  }
  // Switches and forgets what it wrote.
  void SwitchTo(const std::string& program) {
    Focus(program);
    Rest();
    ClearRecords();
  }
  std::vector<SentCommand> Switched() {
    std::vector<SentCommand> commands = Commands();
    ClearRecords();
    return commands;
  }

  std::shared_ptr<FocusSource::Listener> focus_;
  ResumeNotifier* resumes_ = nullptr;
};

// No default profile, no keys, no keeping: "xterm" fits neither rule and leaves the mouse as it
// is, while "steam_app_730" fits the pattern and asks for "Game".
const ProfileRules kRules{
    {{"firefox", ProgramMatch::kExact, "Desk"}, {"steam_app_*", ProgramMatch::kPattern, "Game"}},
    std::nullopt,
    {},
    std::nullopt,
    false};

TEST_F(ProfileAutomationTest, ARuleSwitchesOnceTheFocusRestsAndOnlyThen) {
  Begin(kRules);
  EXPECT_EQ(Automation().FocusState(), "The program in front is followed through fake desktop.");

  Focus("firefox");
  EXPECT_TRUE(Automation().RestTimer().isActive());
  EXPECT_TRUE(Automation().RestTimer().isSingleShot());
  EXPECT_TRUE(Switched().empty()) << "switched before the rest";
  Rest();
  EXPECT_EQ(Switched(), kToDesk);
  EXPECT_TRUE(OnMouse("Desk"));
  EXPECT_EQ(Active(), "Desk");
  EXPECT_FALSE(Automation().RestTimer().isActive());

  Focus("steam_app_730");
  Rest();
  EXPECT_EQ(Switched(), kDeskGame);
  EXPECT_EQ(Active(), "Game");
  EXPECT_TRUE(boxes_.Texts().isEmpty()) << boxes_.Texts().join("\n").toStdString();
}

// Whatever switched last, the rules know it: a profile applied by hand is switched away from
// when the program asks for its own again.
TEST_F(ProfileAutomationTest, ASwitchByHandIsKnownToTheRules) {
  Begin(kRules);
  SwitchTo("firefox");
  Window().Profiles().Apply("Game");
  Settle();
  EXPECT_EQ(Active(), "Game");
  ClearRecords();

  // "xterm" has no rule, so passing through it only makes the return to "firefox" a new focus. If
  // the automation still took "Desk" for the active profile, it would write nothing here.
  Focus("xterm");
  Focus("firefox");
  Rest();
  EXPECT_EQ(Switched(), kDeskGame);
}

// k5wctl records the profile it applied and announces its write, which the window reads.
TEST_F(ProfileAutomationTest, AnotherProgramsSwitchIsKnownToTheRules) {
  Begin(kRules);
  SwitchTo("firefox");
  const Parsed<ConfigBlock> game = ProfileStore(Folder()).Load("Game");
  ASSERT_EQ(ErrorOf(game), nullptr);
  sim::MouseState mouse = model_->Mouse();
  mouse.block = std::get<ConfigBlock>(game);
  // Puts the profile on the mouse without a command from the window. The record below is made
  // before the announcement, so it names "Game" by the time the window reads.
  model_->SetMouse(mouse);
  ASSERT_EQ(RecordActiveProfile(stateHome_.ActiveProfile(), "Game"), std::nullopt);
  Window().OnSettingsWritten();
  Settle();
  ASSERT_TRUE(OnMouse("Game"));
  ClearRecords();

  Focus("xterm");
  Focus("firefox");
  Rest();
  EXPECT_EQ(Switched(), kDeskGame);
}

// Five programs, each in front for a third of the rest: with a rest of 300 ms that is 500 ms in
// all, yet none stays long enough. Each focus change has to start the rest anew, or the time would
// add up and a profile be written on the way.
TEST_F(ProfileAutomationTest, ARunThroughProgramsWithinTheRestWritesOnce) {
  Begin(kRules);
  for (const char* program : {"firefox", "steam_app_1", "xterm", "firefox", "steam_app_730"}) {
    Focus(program);
    clock_.Advance(kFocusRest / 3);
    Automation().RestOver();
  }
  EXPECT_TRUE(Switched().empty());
  Rest();
  EXPECT_EQ(Switched(), kToGame);
}

// A window of the tool itself ends a rest under way and starts none, so the waiting switch to
// "Desk" is dropped, not put off.
TEST_F(ProfileAutomationTest, TheToolsOwnWindowsNeverSwitch) {
  Begin(kRules);
  Focus("firefox");
  Focus("k5w-config", true);
  EXPECT_FALSE(Automation().RestTimer().isActive());
  Rest();
  EXPECT_TRUE(Switched().empty());

  SwitchTo("steam_app_730");
  Focus("k5w-config", true);
  Rest();
  Focus("steam_app_730");
  Rest();
  EXPECT_TRUE(Switched().empty());
}

TEST_F(ProfileAutomationTest, AProgramNoRuleNamesGetsTheDefaultProfile) {
  ProfileRules rules = kRules;
  rules.defaultProfile = "Game";
  Begin(rules);
  SwitchTo("firefox");
  Focus("xterm");
  Rest();
  EXPECT_EQ(Switched(), kDeskGame);
}

TEST_F(ProfileAutomationTest, TheKeysSwitchToTheirProfileAndToTheNext) {
  ProfileRules rules;
  rules.profileKeys = {{"Game", "Ctrl+Alt+2"}};
  rules.cycleKey = "Ctrl+Alt+0";
  Begin(rules);
  // The profile keys come first and the cycle key after them, marked by an empty profile name.
  // Both references point into the automation's list, so they are good only until the keys are
  // bound anew.
  ASSERT_EQ(Automation().Keys().size(), 2u);
  const BoundKey& game = Automation().Keys()[0];
  const BoundKey& cycle = Automation().Keys()[1];
  EXPECT_EQ(game.profile, "Game");
  EXPECT_EQ(cycle.profile, "");

  emit game.hotKey->activated();
  Settle();
  EXPECT_EQ(Switched(), kToGame);
  EXPECT_TRUE(OnMouse("Game"));
  // After "Game" the names wrap round to "Desk".
  emit cycle.hotKey->activated();
  Settle();
  EXPECT_TRUE(OnMouse("Desk"));
  EXPECT_EQ(Active(), "Desk");
}

struct KeepCase {
  const char* name;
  bool keep;
};

class KeepOnMouseTest : public ProfileAutomationTest,
                        public testing::WithParamInterface<KeepCase> {};

TEST_P(KeepOnMouseTest, TheActiveProfileReturnsOnResumeAndArrivalOnlyWhenKept) {
  ProfileRules rules;
  rules.keepOnMouse = GetParam().keep;
  // What the mouse held before the profile, given back to it as to a mouse that lost it.
  const sim::MouseState before = model_->Mouse();
  Begin(rules);
  Window().Profiles().Apply("Desk");
  Settle();
  ASSERT_EQ(Active(), "Desk");
  const std::vector<SentCommand> expected = GetParam().keep ? kToDesk : std::vector<SentCommand>{};

  // Another program's write is only read: the mouse stays, and nothing is applied for it.
  model_->SetMouse(before);
  // The read this leads to has to end before the records are cleared, or it would be counted as
  // part of the resume.
  Window().OnSettingsWritten();
  Settle();
  ClearRecords();
  emit resumes_->resumed();
  EXPECT_EQ(Switched(), expected) << "on resume";

  Unplug(Unit::Receiver);
  model_->SetMouse(before);
  ClearRecords();
  Plug(Unit::Receiver);
  Settle();
  std::vector<SentCommand> written;
  // Other commands may belong to the arrival itself, so only the sensor writes are counted.
  // Exactly one when kept shows that the profile is applied once per arrival.
  for (const SentCommand& command : Switched()) {
    if (command.code == cmd::kWriteSensorSettings) written.push_back(command);
  }
  EXPECT_EQ(written.size(), GetParam().keep ? 1u : 0u) << "on arrival";
  EXPECT_EQ(OnMouse("Desk"), GetParam().keep);
}

INSTANTIATE_TEST_SUITE_P(Profiles, KeepOnMouseTest,
                         testing::Values(KeepCase{"Kept", true}, KeepCase{"NotKept", false}),
                         [](const auto& p) { return std::string(p.param.name); });

// The "Rules" and "Keys" tabs of the "Profiles" dialog.
class RulesTabsTest : public ProfileAutomationTest {
 protected:
  ProfilesDialog& OpenDialog() {
    Window().OpenProfilesDialog();
    ProfilesDialog* dialog = Window().OpenedProfilesDialog();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
    return *dialog;
  }
  // Fills the new last row; program, match and profile are columns 0, 1 and 2. The ASSERT ends
  // only this helper, so after a missing editor the calling test still goes on.
  static void AddRule(RulesTab& tab, const QString& program, const QString& match,
                      const QString& profile) {
    tab.AddButton()->click();
    const int row = tab.Table()->rowCount() - 1;
    tab.Table()->item(row, 0)->setText(program);
    tab.Table()->item(row, 1)->setText(match);
    // The profile is chosen as the user does, from the profiles offered.
    QTableWidget& table = *tab.Table();
    // The cell has to be current before edit() opens its combo box, because the editor is looked
    // up through the current index.
    table.setCurrentCell(row, 2);
    table.edit(table.currentIndex());
    auto* editor = qobject_cast<QComboBox*>(table.indexWidget(table.currentIndex()));
    ASSERT_NE(editor, nullptr);
    QStringList offered;
    for (int i = 0; i < editor->count(); ++i) offered << editor->itemText(i);
    EXPECT_EQ(offered, (QStringList{"Desk", "Game"}));
    editor->setCurrentText(profile);
    // The view takes the choice in its next turn of the event loop.
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(table.item(row, 2)->text(), profile);
  }
  // Gives empty rules when the file cannot be read, since std::get on the wrong alternative would
  // throw.
  ProfileRules Saved() {
    Parsed<ProfileRules> loaded = RulesFile().Load();
    EXPECT_EQ(ErrorOf(loaded), nullptr);
    return ErrorOf(loaded) == nullptr ? std::get<ProfileRules>(loaded) : ProfileRules{};
  }
};

TEST_F(RulesTabsTest, TheRulesShownAreSavedInOrderAndTakeEffect) {
  Begin({});
  RulesTab& tab = *OpenDialog().Rules();
  EXPECT_EQ(tab.FocusLine()->text(), "The program in front is followed through fake desktop.");
  AddRule(tab, "steam_app_*", "Pattern", "Game");
  AddRule(tab, "firefox", "Exact", "Desk");
  // The rules were added in the other order. Moving row 1 up puts "firefox" first, so the saved
  // file has to follow the table and not the order of adding.
  tab.Table()->setCurrentCell(1, 0);
  tab.UpButton()->click();
  tab.DefaultProfile()->setCurrentText("Game");
  tab.SaveButton()->click();

  ProfileRules expected;
  expected.rules = {{"firefox", ProgramMatch::kExact, "Desk"},
                    {"steam_app_*", ProgramMatch::kPattern, "Game"}};
  expected.defaultProfile = "Game";
  EXPECT_EQ(Saved(), expected);
  EXPECT_EQ(Automation().Rules(), expected);
  SwitchTo("firefox");
  Focus("xterm");
  Rest();
  EXPECT_EQ(Switched(), kDeskGame);

  tab.Table()->setCurrentCell(0, 0);
  tab.RemoveButton()->click();
  tab.SaveButton()->click();
  expected.rules.erase(expected.rules.begin());
  EXPECT_EQ(Saved(), expected);
  EXPECT_TRUE(boxes_.Texts().isEmpty()) << boxes_.Texts().join("\n").toStdString();
}

TEST_F(RulesTabsTest, AFileThatCannotBeReadIsShownAndReplacedOnlyWhenTheUserAgrees) {
  Begin({});
  const std::string bad = "{\"rules\": [";
  // The temporary stream closes at the end of this statement, so the text is on disk before
  // ReloadRules reads it.
  std::ofstream(RulesPath()) << bad;
  Automation().ReloadRules();
  RulesTab& tab = *OpenDialog().Rules();
  EXPECT_TRUE(tab.FocusLine()->text().startsWith("The rules file cannot be read"))
      << tab.FocusLine()->text().toStdString();
  AddRule(tab, "firefox", "Exact", "Desk");

  // The box is closed without an answer, which counts as a no. The rule typed in the tab has to
  // survive that, because the second try below does not enter it again.
  boxes_.Answer(std::nullopt);
  tab.SaveButton()->click();
  EXPECT_EQ(test::FileText(RulesPath()), bad);
  ASSERT_EQ(boxes_.Texts().size(), 1);
  EXPECT_TRUE(boxes_.Texts()[0].endsWith("Replace the rules file with the rules shown here?"));

  boxes_.Answer("Yes");
  tab.SaveButton()->click();
  ProfileRules expected;
  expected.rules = {{"firefox", ProgramMatch::kExact, "Desk"}};
  EXPECT_EQ(Saved(), expected);
  EXPECT_TRUE(Automation().RulesFault().isEmpty());
}

TEST_F(RulesTabsTest, TheKeysShownAreSavedBoundAndSayTheirReach) {
  Begin({});
  KeysTab& tab = *OpenDialog().Keys();
  ASSERT_NE(tab.KeyEdit("Desk"), nullptr);
  ASSERT_NE(tab.KeyEdit(""), nullptr);
  EXPECT_FALSE(tab.KeepOnMouse()->isChecked());
  tab.KeyEdit("Desk")->setKeySequence(QKeySequence("Ctrl+Alt+1"));
  tab.KeyEdit("")->setKeySequence(QKeySequence("Ctrl+Alt+0"));
  tab.KeepOnMouse()->setChecked(true);
  tab.SaveButton()->click();

  ProfileRules expected;
  expected.profileKeys = {{"Desk", "Ctrl+Alt+1"}};
  expected.cycleKey = "Ctrl+Alt+0";
  expected.keepOnMouse = true;
  EXPECT_EQ(Saved(), expected);
  ASSERT_EQ(Automation().Keys().size(), 2u);
  // The tab is shown anew with the keys bound.
  KeysTab& shown = *Window().OpenedProfilesDialog()->Keys();
  EXPECT_EQ(shown.Reach("Desk")->text(), ReachText(Automation().Keys()[0].hotKey->reach()));
  EXPECT_EQ(shown.Reach("")->text(), ReachText(Automation().Keys()[1].hotKey->reach()));
  EXPECT_EQ(shown.Reach("Game")->text(), "");

  // The records were last cleared in Begin, so this exact list also shows that opening the dialog
  // and saving the keys sent the mouse nothing.
  emit Automation().Keys()[0].hotKey->activated();
  EXPECT_EQ(Switched(), kToDesk);
}

}  // namespace
}  // namespace k5w
