/*
 * Watches the battery tray from the desktop's side: a BatteryTray is built on a CUpdaterDlg over
 * simulated devices, and the tests read its icon, tool tip and menu through the item registered
 * with a fake watcher. Device events reach the window and show up in the tray; clicks on the item
 * go the other way and open the window, apply a profile or quit. MakeTrayWindow has to run before
 * Item is used, and StartInTray adds the window's start-up. Profiles and autostart entries live in
 * private config folders.
 */
#include "battery_tray.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "backup_file.h"
#include "battery_icon.h"
#include "commands.h"
#include "config_home.h"
#include "desktop_environment.h"
#include "device_event_pump.h"
#include "main_window_fixture.h"
#include "profile_store.h"
#include "profiles_dialog.h"
#include "qt_print.h"
#include "system_command_server.h"
#include "tray_item.h"

namespace k5w {
namespace {

namespace fs = std::filesystem;
using sim::Unit;
using test::FileText;
using test::PrivateConfigHome;
using test::TrayItem;
using test::TrayMenuEntry;

DeviceEvent Event(uint8_t code, uint8_t argument) {
  DeviceEvent event;
  event.bytes = {code, argument};
  return event;
}

// The window with its tray over the simulated devices, and the tray's item as the panel sees it.
class BatteryTrayTest : public test::MainWindowFixture {
 protected:
  // Makes the window and its tray; the window's start-up is left to the test.
  CUpdaterDlg& MakeTrayWindow() {
    // Items may be registered already. The new one is the one past the old count: with none
    // before, the wait ends at one and the item is read at index 0.
    const qsizetype before = Watcher().RegisteredStatusNotifierItems().size();
    window_ = std::make_unique<CUpdaterDlg>(notices_);
    tray_.emplace(*window_);
    EXPECT_TRUE(
        WaitUntil([&] { return Watcher().RegisteredStatusNotifierItems().size() > before; }));
    item_.emplace(Watcher().RegisteredStatusNotifierItems().value(before));
    return *window_;
  }
  CUpdaterDlg& StartInTray() {
    MakeTrayWindow();
    window_->Initialize();
    Settle();
    return *window_;
  }

  static test::FakeStatusNotifierWatcher& Watcher() {
    return test::DesktopEnvironment::Desktop().Watcher();
  }
  TrayItem& Item() { return *item_; }

  // Asks the item for its menu on each call, so the result reflects the menu at that moment;
  // separators are left out.
  std::vector<QString> MenuLabels() {
    std::vector<QString> labels;
    for (const TrayMenuEntry& entry : Item().Menu()) {
      if (!entry.separator) labels.push_back(entry.label);
    }
    return labels;
  }
  // Finds the first entry whose label matches exactly, the single-character ellipsis included, and
  // returns a copy; nullopt means the menu has no such entry.
  std::optional<TrayMenuEntry> MenuEntry(const QString& label) {
    for (const TrayMenuEntry& entry : Item().Menu()) {
      if (entry.label == label) return entry;
    }
    return std::nullopt;
  }

  // The profiles of the tests, never the user's.
  PrivateConfigHome configHome_;
  // Members are destroyed in reverse order: first the item, then the tray, and the private config
  // folder last.
  std::optional<BatteryTray> tray_;
  std::optional<TrayItem> item_;
};

// The picture the panel shows, at its largest, against the icon drawn for the state.
void ExpectIconFor(TrayItem& item, const BatteryState& state) {
  const std::vector<QImage> shown = item.IconPixmaps();
  // Guards front below. A failed ASSERT here leaves this helper, while the calling test goes on.
  ASSERT_FALSE(shown.empty());
  // Drawn at the size the panel got and brought to the same pixel format, because QImage equality
  // also compares size and format.
  const QImage expected = BatteryIcon(GaugeOf(state))
                              .pixmap(shown.front().size())
                              .toImage()
                              .convertToFormat(QImage::Format_ARGB32);
  EXPECT_TRUE(shown.front() == expected) << "the icon of another state is shown";
}

TEST_F(BatteryTrayTest, IconAndToolTipFollowTheBatteryAsTheWindowShowsIt) {
  MakeTrayWindow();
  EXPECT_EQ(Item().ToolTipTitle(), "K5w 4k — not connected");
  ExpectIconFor(Item(), {});

  PlugReceiver();
  Window().Initialize();
  Settle();
  EXPECT_EQ(Item().ToolTipTitle(), "K5w 4k — Wireless, 85%");
  ExpectIconFor(Item(), {Connection::Wireless, 85});

  // A report through the listener, as the mouse sends it.
  model_->SendEvent(Unit::Receiver, event_code::kBattery, 12);
  // The report is not handled at once, so the window's label tells when to look at the tray.
  ASSERT_TRUE(WaitUntil([this] { return Text(kBatteryLabel) == "12%"; }));
  EXPECT_EQ(Item().ToolTipTitle(), "K5w 4k — Wireless, 12%");
  ExpectIconFor(Item(), {Connection::Wireless, 12});

  Window().HandleDeviceEvent(Event(event_code::kLink, 0xF0));
  Settle();
  EXPECT_EQ(Item().ToolTipTitle(), "K5w 4k — not connected");
  ExpectIconFor(Item(), {});

  sim::MouseState mouse = model_->Mouse();
  // Set before plugging in, so the window finds 80 on the cable. Below 100 the tip says Charging
  // instead of a percentage; at 100 it shows the number.
  mouse.battery = 80;
  model_->SetMouse(mouse);
  Plug(Unit::WiredMouse);
  EXPECT_EQ(Item().ToolTipTitle(), "K5w 4k — Wired, Charging");
  ExpectIconFor(Item(), {Connection::Wired, 80});

  Window().HandleDeviceEvent(Event(event_code::kBattery, 100));
  Settle();
  EXPECT_EQ(Item().ToolTipTitle(), "K5w 4k — Wired, 100%");
  ExpectIconFor(Item(), {Connection::Wired, 100});
}

TEST_F(BatteryTrayTest, MenuOffersTheWindowPairingStartWithTheDesktopAndQuit) {
  StartInTray();

  const std::vector<QString> expected = {"K5w 4k Configuration Tool",
                                         "Pair…",
                                         "Profiles",
                                         "Save current settings as…",
                                         "Edit profiles…",
                                         "Start with the desktop",
                                         "Quit"};
  EXPECT_EQ(MenuLabels(), expected);
  const std::optional<TrayMenuEntry> autostart = MenuEntry("Start with the desktop");
  ASSERT_TRUE(autostart);
  EXPECT_TRUE(autostart->checkable);
}

TEST_F(BatteryTrayTest, ProfilesAreRadioItemsTheMouseOnesCheckedAndAClickAppliesOne) {
  PlugReceiver();
  StartInTray();
  const ProfileStore store(configHome_.Dir() / "k5w-config" / "profiles");
  // Desk is the mouse's own block, so it must appear as the checked profile. Both profiles are
  // saved after the tray has started, so the menu has to pick them up later.
  MouseStatus status;
  status.block = model_->Mouse().block;
  ASSERT_EQ(store.Save("Desk", FormatBackup(status)), std::nullopt);
  SettingsRecord game;
  ParseBlock(status.block, game);
  // Flipping one sensor setting makes Game differ from the mouse, and is why applying it needs a
  // single write after the link check.
  game.angleSnapping ^= 1;
  WriteRecordToBlock(game, status.block);
  ASSERT_EQ(store.Save("Game", FormatBackup(status)), std::nullopt);
  // Valid JSON without the format name: the file is listed with the reason but cannot be chosen.
  // The temporary stream closes at the end of the statement, so the text is written out before the
  // menu is read.
  std::ofstream(configHome_.Dir() / "k5w-config" / "profiles" / "Broken.json") << "{}";

  const QString broken =
      "Broken (cannot be read: not a k5wctl backup (its \"format\" is not \"k5wctl-backup\"))";
  const std::vector<QString> labels = MenuLabels();
  // Cuts off the window and Pair entries in front and autostart and Quit at the end: of ten labels
  // six remain.
  EXPECT_EQ(std::vector<QString>(labels.begin() + 2, labels.end() - 2),
            (std::vector<QString>{"Profiles", broken, "Desk", "Game", "Save current settings as…",
                                  "Edit profiles…"}));
  EXPECT_FALSE(MenuEntry(broken)->enabled);
  for (const QString& name : {QString("Desk"), QString("Game")}) {
    EXPECT_TRUE(MenuEntry(name)->radio) << name.toStdString();
    EXPECT_EQ(MenuEntry(name)->checked, name == "Desk") << name.toStdString();
  }

  // Drops the commands sent during start-up, so the exact list below holds just those caused by
  // the click.
  ClearRecords();
  ASSERT_TRUE(Item().Click("Game"));
  Settle();
  EXPECT_EQ(Commands(),
            (std::vector<test::SentCommand>{{Unit::Receiver, command_code::kLinkCheck},
                                            {Unit::Receiver, command_code::kWriteSensorSettings}}));
  EXPECT_TRUE(MenuEntry("Game")->checked);
  EXPECT_FALSE(MenuEntry("Desk")->checked);

  ASSERT_TRUE(Item().Click("Edit profiles…"));
  ASSERT_NE(Window().OpenedProfilesDialog(), nullptr);
  EXPECT_TRUE(Window().OpenedProfilesDialog()->isVisible());
}

TEST_F(BatteryTrayTest, WindowStartsHiddenAndAClickOrTheMenuOpensIt) {
  PlugReceiver();
  StartInTray();
  EXPECT_FALSE(Window().isVisible());

  Item().Activate();
  EXPECT_TRUE(WaitUntil([this] { return Window().isVisible(); }));

  // Hidden again, or the menu click would be tested on a window that is already open.
  Window().hide();
  ASSERT_TRUE(Item().Click("K5w 4k Configuration Tool"));
  EXPECT_TRUE(WaitUntil([this] { return Window().isVisible(); }));
}

TEST_F(BatteryTrayTest, PairOpensTheWindowOnThePairingPage) {
  PlugReceiver();
  StartInTray();
  ASSERT_EQ(Tabs()->currentIndex(), kBasicTab);

  ASSERT_TRUE(Item().Click("Pair…"));

  EXPECT_TRUE(WaitUntil([this] { return Window().isVisible(); }));
  EXPECT_EQ(Tabs()->currentIndex(), kPairingTab);
}

// The program's loop, as main runs it: closing the window hides it and the loop goes on; Quit in
// the menu ends it.
TEST_F(BatteryTrayTest, ClosingTheWindowHidesItAndQuitEndsTheProgram) {
  PlugReceiver();
  CUpdaterDlg& window = MakeTrayWindow();
  bool hidden = false;
  bool runningAfterClose = false;
  // Queued because DoModal does not return until the loop ends; the steps then run inside that
  // loop.
  QTimer::singleShot(0, &window, [&] {
    Item().Activate();
    if (!WaitUntil([&] { return window.isVisible(); })) return;
    window.close();
    hidden = !window.isVisible();
    // A loop that the close had ended would be gone before this.
    constexpr int kLaterMs = 100;
    QTimer::singleShot(kLaterMs, &window, [&] {
      runningAfterClose = true;
      Item().Click("Quit");
    });
  });
  // Should Quit not end the loop, the test ends it rather than hang.
  bool endedByTheTest = false;
  QTimer::singleShot(20000, &window, [&] {
    endedByTheTest = true;
    window.PostQuitMessage();
  });

  EXPECT_EQ(window.DoModal(), 0);

  EXPECT_TRUE(hidden);
  EXPECT_TRUE(runningAfterClose);
  EXPECT_FALSE(endedByTheTest) << "Quit did not end the program";
}

TEST_F(BatteryTrayTest, StartWithTheDesktopWritesAndRemovesTheAutostartEntry) {
  const PrivateConfigHome home;
  StartInTray();
  ASSERT_FALSE(MenuEntry("Start with the desktop")->checked);

  ASSERT_TRUE(Item().Click("Start with the desktop"));
  ASSERT_TRUE(fs::is_regular_file(home.Entry()));
  // The line breaks on both sides make this match a whole line, not part of a longer command.
  EXPECT_NE(FileText(home.Entry()).find("\nExec=k5w-config --tray\n"), std::string::npos);
  EXPECT_TRUE(MenuEntry("Start with the desktop")->checked);

  ASSERT_TRUE(Item().Click("Start with the desktop"));
  EXPECT_FALSE(fs::exists(home.Entry()));
  EXPECT_TRUE(fs::is_empty(home.Dir() / "autostart")) << "a temporary file was left";
  EXPECT_FALSE(MenuEntry("Start with the desktop")->checked);
  EXPECT_TRUE(boxes_.Texts().isEmpty());
}

TEST_F(BatteryTrayTest, ItemShowsAnEntryAddedOrRemovedByHand) {
  const PrivateConfigHome home;
  StartInTray();

  fs::create_directories(home.Entry().parent_path());
  std::ofstream(home.Entry()) << "[Desktop Entry]\n";
  // The check mark follows the file itself: no click happened, and the entry holds nothing but a
  // header.
  EXPECT_TRUE(MenuEntry("Start with the desktop")->checked);
  fs::remove(home.Entry());
  EXPECT_FALSE(MenuEntry("Start with the desktop")->checked);
}

TEST_F(BatteryTrayTest, AnEntryThatCannotBeWrittenIsReportedAndNothingIsLeft) {
  const PrivateConfigHome home;
  // A file where the autostart folder belongs.
  std::ofstream(home.Dir() / "autostart") << "not a folder";
  StartInTray();

  // A plain file under the folder's name makes creating the folder fail whatever rights the user
  // running the tests has.
  ASSERT_TRUE(Item().Click("Start with the desktop"));

  ASSERT_EQ(boxes_.Texts().size(), 1);
  EXPECT_TRUE(boxes_.Texts().first().startsWith(
      QString::fromStdString("Could not add the autostart entry " + home.Entry().string() + ": ")))
      << boxes_.Texts().first().toStdString();
  EXPECT_FALSE(MenuEntry("Start with the desktop")->checked);
  EXPECT_EQ(FileText(home.Dir() / "autostart"), "not a folder");
}

TEST_F(BatteryTrayTest, SecondCopysRequestOpensTheWindowOfTheTray) {
  PlugReceiver();
  StartInTray();
  ASSERT_FALSE(Window().isVisible());

  ASSERT_TRUE(SendSystemCommand(kShowWindowCommandId));

  EXPECT_TRUE(WaitUntil([this] { return Window().isVisible(); }));
}

// Without a tray the request finds no one to answer it: the window stays as it is.
TEST_F(BatteryTrayTest, WithoutATrayASecondCopysRequestLeavesTheWindowAlone) {
  PlugReceiver();
  Start();
  ASSERT_FALSE(Window().isVisible());
  // Listening starts before the request is sent, so the signal cannot slip past.
  QSignalSpy requested(&Window(), &CUpdaterDlg::windowRequested);

  ASSERT_TRUE(SendSystemCommand(kShowWindowCommandId));

  // Waiting for the signal proves the request arrived; without it the window could be hidden just
  // because nothing had been delivered yet.
  ASSERT_TRUE(requested.wait());
  EXPECT_FALSE(Window().isVisible());
}

}  // namespace
}  // namespace k5w
