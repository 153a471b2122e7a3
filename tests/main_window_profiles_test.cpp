/*
 * Tests applying saved profiles to the simulated mouse and managing them in the dialog. A profile
 * is a backup file in a folder of the test's own; applying one compares it with what the mouse
 * holds and writes the groups that differ. The checks look at both ends: the commands and pauses
 * recorded at the device, and the window's settings, messages and list. Connect comes before
 * saving and applying, and answers to message boxes are queued before the click that opens them.
 */
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "backup_file.h"
#include "commands.h"
#include "config_home.h"
#include "group_changes.h"
#include "main_window_fixture.h"
#include "profile_store.h"
#include "profile_switching.h"
#include "profiles_dialog.h"
#include "qt_print.h"
#include "settings_record.h"
#include "transport.h"

namespace k5w {
namespace {

namespace fs = std::filesystem;
namespace cmd = command_code;
using sim::Unit;
using test::SentCommand;
using Result = SwitchOutcome::Result;

using test::ChangeButtons;
using test::ChangeGeneral;
using test::ChangeSensor;

// The main window over the simulated devices, with a profile folder of its own.
class MainWindowProfilesTest : public test::MainWindowFixture {
 protected:
  // Plugged in before the window starts, so the window finds the device at start-up. What it sent
  // until then is forgotten, and the tests count from zero.
  void Connect(Unit unit) {
    model_->Plug(unit, true);
    Start();
    ClearRecords();
  }
  // Parsed from the simulated mouse itself and not from the window's copy, so the two can be
  // checked against each other.
  SettingsRecord Held() {
    SettingsRecord held;
    ParseBlock(model_->Mouse().block, held);
    return held;
  }
  fs::path Folder() const { return configHome_.Dir() / "k5w-config" / "profiles"; }
  ProfileStore Store() const { return ProfileStore(Folder()); }
  // Saves what the mouse holds, changed by change, as the profile.
  void SaveProfile(const std::string& name, void (*change)(SettingsRecord&) = nullptr) {
    MouseStatus status;
    status.block = model_->Mouse().block;
    SettingsRecord record;
    ParseBlock(status.block, record);
    if (change != nullptr) change(record);
    WriteRecordToBlock(record, status.block);
    ASSERT_EQ(Store().Save(name, FormatBackup(status)), std::nullopt);
  }
  // Goes round the store, so a file can hold text that is no profile at all.
  void WriteFile(const std::string& fileName, const std::string& text) {
    fs::create_directories(Folder());
    std::ofstream(Folder() / fileName) << text;
  }
  // The callback fills a local variable, so the switch has to end before this returns; Settle sees
  // to that. If it did not end, the failure is reported and a default outcome lets the test go on.
  SwitchOutcome Apply(const std::string& name) {
    std::optional<SwitchOutcome> outcome;
    Window().Profiles().Apply(QString::fromStdString(name),
                              [&outcome](const SwitchOutcome& o) { outcome = o; });
    Settle();
    EXPECT_TRUE(outcome.has_value()) << "the switch to " << name << " did not end";
    return outcome.value_or(SwitchOutcome{});
  }
  // Asks for a new list on each call, so the answer follows the mouse as it is now. A missing name
  // is reported as a failure, to keep it apart from a profile that is merely not on the mouse.
  bool OnMouse(const QString& name) {
    for (const ListedProfile& profile : Window().Profiles().List().profiles) {
      if (profile.name == name) return profile.onMouse;
    }
    ADD_FAILURE() << "no profile " << name.toStdString();
    return false;
  }
  ProfilesDialog& OpenDialog() {
    Window().OpenProfilesDialog();
    ProfilesDialog* dialog = Window().OpenedProfilesDialog();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
    return *dialog;
  }
  static QStringList ItemTexts(const ProfilesDialog& dialog) {
    QStringList texts;
    for (int row = 0; row < dialog.List()->count(); ++row)
      texts << dialog.List()->item(row)->text();
    return texts;
  }
  // Matches the start of the text, because an item may carry an ending such as " (on the mouse)".
  // The first match is taken, so the name given must not begin another profile's name.
  static void Select(ProfilesDialog& dialog, const QString& text) {
    const QList<QListWidgetItem*> found = dialog.List()->findItems(text, Qt::MatchStartsWith);
    ASSERT_FALSE(found.isEmpty()) << text.toStdString();
    dialog.List()->setCurrentItem(found.first());
  }

  test::PrivateConfigHome configHome_;
};

// Applying writes exactly the groups in which the profile differs from the mouse, with the
// pauses of "APPLY"'s writes and no read before them.
struct SwitchCase {
  const char* name;
  Unit unit;
  std::vector<void (*)(SettingsRecord&)> changes;
  Result result;
  // The writes alone; the test itself puts the link check in front of them for the receiver.
  std::vector<uint8_t> commands;
  // In the cases below, each write has one pause, 880 through the receiver and 500 on the cable,
  // and each button map write has 100 more. The receiver adds 300 once. So general and buttons
  // there give 300, 880, then 880 and 100 twice.
  std::vector<int> pauses;
};

// GoogleTest finds this by its name and prints the case's name in messages, instead of the raw
// bytes of the struct.
void PrintTo(const SwitchCase& c, std::ostream* os) {
  *os << c.name;
}

class ProfileSwitchTest : public MainWindowProfilesTest,
                          public testing::WithParamInterface<SwitchCase> {};

TEST_P(ProfileSwitchTest, WritesOnlyTheGroupsThatDiffer) {
  const SwitchCase& c = GetParam();
  Connect(c.unit);
  const SettingsRecord before = Held();
  // Saved by hand here and not through SaveProfile, because the changed record is needed again
  // below to compare it with what the mouse ends up holding.
  SettingsRecord profile = before;
  for (auto change : c.changes) change(profile);
  MouseStatus status;
  status.block = model_->Mouse().block;
  WriteRecordToBlock(profile, status.block);
  ASSERT_EQ(Store().Save("Desk", FormatBackup(status)), std::nullopt);

  EXPECT_EQ(Apply("Desk").result, c.result);

  std::vector<SentCommand> expected;
  // A profile equal to the mouse sends nothing, not even the link check.
  if (c.unit == Unit::Receiver && !c.commands.empty())
    expected.push_back({c.unit, cmd::kLinkCheck});
  for (uint8_t code : c.commands) expected.push_back({c.unit, code});
  EXPECT_EQ(Commands(), expected);
  EXPECT_EQ(Pauses(), c.pauses);
  EXPECT_TRUE(DifferingGroups(profile, Held()).empty());
  EXPECT_EQ(g_appliedSettings, Held());
  EXPECT_TRUE(OnMouse("Desk"));
  EXPECT_TRUE(boxes_.Texts().isEmpty()) << boxes_.Texts().join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, ProfileSwitchTest,
    testing::Values(SwitchCase{"Equal", Unit::Receiver, {}, Result::kEqual, {}, {}},
                    SwitchCase{"SensorThroughTheReceiver",
                               Unit::Receiver,
                               {ChangeSensor},
                               Result::kApplied,
                               {cmd::kWriteSensorSettings},
                               {300, 880}},
                    SwitchCase{
                        "GeneralAndButtonsThroughTheReceiver",
                        Unit::Receiver,
                        {ChangeGeneral, ChangeButtons},
                        Result::kApplied,
                        {cmd::kWriteGeneralSettings, cmd::kWriteButtonMap, cmd::kWriteButtonMap},
                        {300, 880, 880, 100, 880, 100}},
                    SwitchCase{"AllOnTheCable",
                               Unit::WiredMouse,
                               {ChangeSensor, ChangeGeneral, ChangeButtons},
                               Result::kApplied,
                               {cmd::kWriteSensorSettings, cmd::kWriteGeneralSettings,
                                cmd::kWriteButtonMap, cmd::kWriteButtonMap},
                               {500, 500, 500, 100, 500, 100}}),
    [](const auto& p) { return std::string(p.param.name); });

// On the cable the mouse keeps the rate it runs at through the receiver, as "APPLY" keeps it: a
// profile that differs only in the rate is what the mouse holds there, and through the receiver
// it is not.
TEST_F(MainWindowProfilesTest, OnTheCableTheMouseKeepsItsRate) {
  Connect(Unit::WiredMouse);
  const uint8_t rate = Held().pollingRate;
  // Picks a rate the mouse does not have, whichever it starts with: 4000 becomes 2000, anything
  // else becomes 4000. Otherwise the profile could be equal through the receiver as well.
  SaveProfile("Fast", [](SettingsRecord& r) {
    r.pollingRate = r.pollingRate == kPollingRate4000 ? kPollingRate2000 : kPollingRate4000;
  });
  EXPECT_TRUE(OnMouse("Fast"));

  EXPECT_EQ(Apply("Fast").result, Result::kEqual);
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(Held().pollingRate, rate);

  Unplug(Unit::WiredMouse);
  Plug(Unit::Receiver);
  ClearRecords();
  // The file and the mouse's settings are the same as before; only the connection has changed, and
  // with it the rate counts as a difference.
  EXPECT_FALSE(OnMouse("Fast"));
  EXPECT_EQ(Apply("Fast").result, Result::kApplied);
  EXPECT_EQ(Commands(), (std::vector<SentCommand>{{Unit::Receiver, cmd::kLinkCheck},
                                                  {Unit::Receiver, cmd::kWriteGeneralSettings}}));
  EXPECT_NE(Held().pollingRate, rate);
}

TEST_F(MainWindowProfilesTest, ARefusedWriteNamesWhatTheMouseTookAndDoesNotMarkTheProfile) {
  Connect(Unit::Receiver);
  SaveProfile("Desk", [](SettingsRecord& r) {
    ChangeSensor(r);
    ChangeGeneral(r);
    ChangeButtons(r);
  });
  // Makes the mouse refuse the second of the three groups. The sensor group is written before it
  // and the buttons would come after it, so the message has to name groups on both sides of the
  // refusal.
  model_->OverrideStatus(cmd::kWriteGeneralSettings, 0x04, 1);

  const SwitchOutcome outcome = Apply("Desk");

  const QString said =
      "The mouse did not take profile \"Desk\". Written: sensor. Not written: "
      "general, buttons.";
  EXPECT_EQ(outcome.result, Result::kFailed);
  EXPECT_EQ(outcome.message, said);
  EXPECT_EQ(boxes_.Texts(), QStringList{said});
  EXPECT_FALSE(OnMouse("Desk"));
  // The window shows what the mouse took: the sensor group, nothing after the refusal.
  EXPECT_EQ(g_appliedSettings, Held());
  // The refused write is the last command of all: the button map is not tried, and nothing is read
  // back afterwards.
  EXPECT_EQ(Commands().back(), (SentCommand{Unit::Receiver, cmd::kWriteGeneralSettings}));
}

TEST_F(MainWindowProfilesTest, NoMouseOrABadFileWritesNothingAndSaysWhy) {
  Connect(Unit::Receiver);
  WriteFile("Broken.json", "{}");
  SaveProfile("Desk", ChangeSensor);

  EXPECT_EQ(Apply("Broken").message,
            "Cannot read profile \"Broken\": not a k5wctl backup (its \"format\" is not "
            "\"k5wctl-backup\").");
  EXPECT_EQ(Apply("Missing").result, Result::kFailed);
  // "Desk" is readable and differs from the mouse, so only the missing connection can stop it.
  Unplug(Unit::Receiver);
  EXPECT_EQ(Apply("Desk").message, "Profile \"Desk\" was not applied: no mouse is connected.");
  EXPECT_TRUE(Commands().empty());
}

// The pages show the profile, and an unapplied edit of another group stays an edit.
TEST_F(MainWindowProfilesTest, ThePagesShowTheProfileAndKeepEditsOfOtherGroups) {
  Connect(Unit::WiredMouse);
  SaveProfile("Desk", ChangeSensor);
  // An edit in the button group, which the profile does not change. The switch has to replace the
  // sensor settings on the pages without taking this along, and "APPLY" stays enabled because the
  // edit is still not on the mouse.
  g_settings.buttons[kSlotBack].param1 = 0x1234;
  const SettingsRecord edited = g_settings;

  EXPECT_EQ(Apply("Desk").result, Result::kApplied);

  EXPECT_EQ(g_settings.angleSnapping, Held().angleSnapping);
  EXPECT_NE(g_settings.angleSnapping, edited.angleSnapping);
  EXPECT_EQ(g_settings.buttons[kSlotBack].param1, 0x1234);
  EXPECT_TRUE(Enabled(kApplyButton));
}

// Another program's announced write is read before the switch compares: a profile the mouse
// holds since then is written no more.
TEST_F(MainWindowProfilesTest, ComparesWithWhatAReReadQueuedBeforeItFound) {
  Connect(Unit::Receiver);
  SaveProfile("Desk", ChangeSensor);
  sim::MouseState mouse = model_->Mouse();
  SettingsRecord changed;
  ParseBlock(mouse.block, changed);
  ChangeSensor(changed);
  WriteRecordToBlock(changed, mouse.block);
  model_->SetMouse(mouse);

  // Not settled before Apply, so the read is still to come when the switch is asked for. A switch
  // that did not wait for it would compare with the old settings and write the sensor group;
  // instead only the link check and the read are sent.
  Window().OnSettingsWritten();
  EXPECT_EQ(Apply("Desk").result, Result::kEqual);
  EXPECT_EQ(Commands(), (std::vector<SentCommand>{{Unit::Receiver, cmd::kLinkCheck},
                                                  {Unit::Receiver, cmd::kReadConfigBlock}}));
}

TEST_F(MainWindowProfilesTest, DialogListsABadFileWithItsFaultBesideTheGoodOnes) {
  Connect(Unit::Receiver);
  SaveProfile("Mouse");
  SaveProfile("Desk", ChangeGeneral);
  WriteFile("Broken.json", "{}");

  ProfilesDialog& dialog = OpenDialog();

  EXPECT_EQ(ItemTexts(dialog),
            (QStringList{"Broken (cannot be read: not a k5wctl backup (its \"format\" is not "
                         "\"k5wctl-backup\"))",
                         "Desk", "Mouse (on the mouse)"}));
  Select(dialog, "Broken");
  // A file that cannot be read can still be deleted, so the user can get rid of it from here.
  EXPECT_FALSE(dialog.ApplyButton()->isEnabled());
  EXPECT_TRUE(dialog.DeleteButton()->isEnabled());
  Select(dialog, "Desk");
  ASSERT_TRUE(dialog.ApplyButton()->isEnabled());

  QTest::mouseClick(dialog.ApplyButton(), Qt::LeftButton);
  Settle();
  // The first item is the broken file, whose text does not change. The mark moves from "Mouse" to
  // "Desk" in the dialog already open.
  EXPECT_EQ(ItemTexts(dialog).mid(1), (QStringList{"Desk (on the mouse)", "Mouse"}));
  EXPECT_EQ(Commands(), (std::vector<SentCommand>{{Unit::Receiver, cmd::kLinkCheck},
                                                  {Unit::Receiver, cmd::kWriteGeneralSettings}}));
}

TEST_F(MainWindowProfilesTest, SaveAsksANameRefusesBadOnesAndReplacesOnlyWhenTold) {
  Connect(Unit::Receiver);
  ProfilesDialog& dialog = OpenDialog();

  boxes_.Answer("a/b");
  QTest::mouseClick(dialog.SaveButton(), Qt::LeftButton);
  EXPECT_TRUE(boxes_.Texts().last().startsWith("\"a/b\" cannot be a profile name: "))
      << boxes_.Texts().last().toStdString();
  // A refused name leaves no trace: even the folder is not made until a profile is really saved.
  EXPECT_FALSE(fs::exists(Folder()));

  boxes_.Answer("Desk");
  QTest::mouseClick(dialog.SaveButton(), Qt::LeftButton);
  Settle();
  const Parsed<ConfigBlock> saved = Store().Load("Desk");
  ASSERT_EQ(ErrorOf(saved), nullptr);
  EXPECT_EQ(std::get<ConfigBlock>(saved), model_->Mouse().block);
  EXPECT_EQ(ItemTexts(dialog), QStringList{"Desk (on the mouse)"});

  // The mouse changes; the existing profile is replaced only after a "Yes".
  sim::MouseState mouse = model_->Mouse();
  SettingsRecord changed;
  ParseBlock(mouse.block, changed);
  ChangeGeneral(changed);
  WriteRecordToBlock(changed, mouse.block);
  // The window is not told of this change. Since a "Yes" has to store this very block, saving must
  // take what the mouse holds now and not what the window read earlier.
  model_->SetMouse(mouse);
  // Two answers are queued for each round, first the name and then the reply to the question. "No"
  // has to come first: after a "Yes" the file equals the mouse, and a refusal could no longer be
  // seen.
  for (const char* answer : {"No", "Yes"}) {
    boxes_.Answer("Desk");
    boxes_.Answer(QString::fromUtf8(answer));
    QTest::mouseClick(dialog.SaveButton(), Qt::LeftButton);
    Settle();
    EXPECT_EQ(boxes_.Texts().last(), "A profile named \"Desk\" exists already. Replace it?");
    EXPECT_EQ(std::get<ConfigBlock>(Store().Load("Desk")) == mouse.block,
              std::string(answer) == "Yes")
        << answer;
  }
}

TEST_F(MainWindowProfilesTest, RenameAndDeleteChangeTheFolderDeleteOnlyWhenTold) {
  Connect(Unit::Receiver);
  SaveProfile("Desk");
  SaveProfile("Game", ChangeSensor);
  ProfilesDialog& dialog = OpenDialog();

  Select(dialog, "Desk");
  boxes_.Answer("Game");
  QTest::mouseClick(dialog.RenameButton(), Qt::LeftButton);
  EXPECT_EQ(boxes_.Texts().last(),
            "Cannot rename profile \"Desk\": there is a profile \"Game\" already.");
  EXPECT_TRUE(fs::exists(Folder() / "Desk.json"));

  Select(dialog, "Desk");
  boxes_.Answer("Office");
  QTest::mouseClick(dialog.RenameButton(), Qt::LeftButton);
  EXPECT_FALSE(fs::exists(Folder() / "Desk.json"));
  EXPECT_TRUE(fs::exists(Folder() / "Office.json"));
  // Only the name changes: the content still equals the mouse, so the mark goes along to "Office".
  EXPECT_EQ(ItemTexts(dialog), (QStringList{"Game", "Office (on the mouse)"}));

  Select(dialog, "Game");
  boxes_.Answer("No");
  QTest::mouseClick(dialog.DeleteButton(), Qt::LeftButton);
  EXPECT_EQ(boxes_.Texts().last(), "Delete profile \"Game\"?");
  EXPECT_TRUE(fs::exists(Folder() / "Game.json"));
  // "Game" is not selected again, so a "No" has to leave the selection as it was.
  boxes_.Answer("Yes");
  QTest::mouseClick(dialog.DeleteButton(), Qt::LeftButton);
  EXPECT_FALSE(fs::exists(Folder() / "Game.json"));
  EXPECT_EQ(ItemTexts(dialog), QStringList{"Office (on the mouse)"});
}

TEST_F(MainWindowProfilesTest, AltROpensTheDialogFromTheWindow) {
  Connect(Unit::Receiver);
  Window().show();
  // Qt gives a mnemonic to the active window only, so the window has to be shown and active before
  // the key is sent.
  Window().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));

  QTest::keyClick(&Window(), Qt::Key_R, Qt::AltModifier);

  // A mnemonic presses its button as a click that shows, a moment later.
  ASSERT_TRUE(WaitUntil([this] { return Window().OpenedProfilesDialog() != nullptr; }));
  EXPECT_TRUE(Window().OpenedProfilesDialog()->isVisible());
}

}  // namespace
}  // namespace k5w
