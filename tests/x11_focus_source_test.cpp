/*
 * Runs the focus source on a live X display and compares what its listener receives with the
 * WM_CLASS the tests gave each window. Helper processes supply the windows of other programs, and
 * a second X connection asks the window manager to activate them, so every change reaches the
 * source through the X server. The failure cases need a display without a window manager and
 * therefore stand before the suite that starts openbox. That suite shares one openbox, while
 * client, reports and source are new for each test.
 */
#include "x11_focus_source.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QTest>
#include <QWidget>

#include <memory>
#include <string>

#include "focus_reports.h"
#include "openbox_window_manager.h"
#include "scoped_variable.h"
#include "x11_client.h"
#include "x11_other_program.h"

namespace k5w {
namespace {

// Runs before the window manager below starts: the bare X server of xvfb-run.
TEST(X11FocusSourceStartTest, SaysWhyWithoutAWindowManagerOrAnXServer) {
  // With a window manager running, Start would have _NET_ACTIVE_WINDOW to follow and the failure
  // expected below would not come.
  if (X11Client().HasProperty(X11Client().Root(), "_NET_SUPPORTING_WM_CHECK")) {
    GTEST_SKIP() << "a window manager runs on this display";
  }
  FocusReports reports;
  {
    X11FocusSource source;
    const std::optional<std::string> failure = source.Start(reports.Listener());
    ASSERT_TRUE(failure.has_value());
    EXPECT_NE(failure->find("_NET_ACTIVE_WINDOW"), std::string::npos) << *failure;
  }
  {
    const test::ScopedVariable display("DISPLAY", ":4711");
    X11FocusSource source;
    const std::optional<std::string> failure = source.Start(reports.Listener());
    ASSERT_TRUE(failure.has_value());
    EXPECT_NE(failure->find("DISPLAY=\":4711\""), std::string::npos) << *failure;
  }
  // Lets the event loop run once, so that a report queued by a failed Start would arrive before
  // the list is checked.
  QTest::qWait(0);
  EXPECT_TRUE(reports.all().empty());
}

// The source against openbox, which keeps _NET_ACTIVE_WINDOW as every EWMH window manager does.
class X11FocusSourceTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { windowManager_ = OpenboxWindowManager::Start(); }
  static void TearDownTestSuite() { windowManager_.reset(); }

  void SetUp() override {
    if (windowManager_ == nullptr) GTEST_SKIP() << "needs openbox and an X display (xvfb-run)";
    ASSERT_TRUE(windowManager_->Up());
  }

  // Kept out of SetUp because a test may need windows in front before the source starts.
  void StartSource() { ASSERT_EQ(source_.Start(reports_.Listener()), std::nullopt); }

  static inline std::unique_ptr<OpenboxWindowManager> windowManager_;
  X11Client client_;
  // Declared before source_, so it is destroyed after the source that was given its listener.
  FocusReports reports_;
  X11FocusSource source_;
};

TEST_F(X11FocusSourceTest, ReportsEachProgramBroughtInFront) {
  StartSource();
  const OtherProgram alpha("alpha-term", "FocusAlpha");
  const OtherProgram beta("beta-term", "steam_app_4711");
  // A helper that printed no window id in time leaves XCB_WINDOW_NONE; stopping here keeps that
  // apart from a missing focus report.
  ASSERT_NE(alpha.window(), XCB_WINDOW_NONE);
  ASSERT_NE(beta.window(), XCB_WINDOW_NONE);

  ASSERT_TRUE(client_.Activate(alpha.window()));
  // The helper takes the instance first, a report gives the class first: ("alpha-term",
  // "FocusAlpha") comes back as {"FocusAlpha", "alpha-term", false}, with false for a window of
  // another process.
  EXPECT_TRUE(reports_.WaitFor({"FocusAlpha", "alpha-term", false}));
  ASSERT_TRUE(client_.Activate(beta.window()));
  EXPECT_TRUE(reports_.WaitFor({"steam_app_4711", "beta-term", false}));
  ASSERT_TRUE(client_.Activate(alpha.window()));
  EXPECT_TRUE(reports_.WaitFor({"FocusAlpha", "alpha-term", false}));
  EXPECT_EQ(source_.Name(), "X11");
}

TEST_F(X11FocusSourceTest, FirstReportsTheProgramAlreadyInFront) {
  const OtherProgram alpha("alpha-term", "FocusAlpha");
  const OtherProgram beta("beta-term", "FocusBeta");
  ASSERT_TRUE(client_.Activate(alpha.window()));
  ASSERT_TRUE(client_.Activate(beta.window()));
  // Reported by a source of its own, so that this one starts with beta already in front.
  FocusReports before;
  X11FocusSource watcher;
  ASSERT_EQ(watcher.Start(before.Listener()), std::nullopt);
  ASSERT_TRUE(before.WaitFor({"FocusBeta", "beta-term", false}));

  StartSource();
  ASSERT_TRUE(reports_.WaitFor({"FocusBeta", "beta-term", false}));
  // Exactly one report: alpha, in front before the start, must not show up, nor beta twice.
  EXPECT_EQ(reports_.all().size(), 1u) << testing::PrintToString(reports_.all());
}

TEST_F(X11FocusSourceTest, FollowsTheClassTheActiveWindowTakesOn) {
  StartSource();
  const OtherProgram wine("wine-loader", "Wine");
  ASSERT_TRUE(client_.Activate(wine.window()));
  ASSERT_TRUE(reports_.WaitFor({"Wine", "wine-loader", false}));

  // No activation follows, so the active window stays the same and only the changed WM_CLASS can
  // bring the new report.
  client_.SetClass(wine.window(), "game.exe", "steam_app_1234");
  EXPECT_TRUE(reports_.WaitFor({"steam_app_1234", "game.exe", false}));
}

TEST_F(X11FocusSourceTest, WindowsOfThisProcessAreOurs) {
  StartSource();
  // Named by _NET_WM_PID, on a connection the source cannot know.
  const xcb_window_t own = client_.MapOwnWindow("own-window", "OwnByPid");
  ASSERT_TRUE(client_.Activate(own));
  EXPECT_TRUE(reports_.WaitFor({"OwnByPid", "own-window", true}));

  // Known as one of Qt's windows even where _NET_WM_PID does not say so, as when the X server
  // runs on another machine than this process.
  QWidget window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const auto qtWindow = static_cast<xcb_window_t>(window.winId());
  // Sent on the same connection as the activation request below, so the server has applied both
  // changes before it handles that request.
  client_.SetClass(qtWindow, "qt-window", "OwnByQt");
  client_.DeleteProperty(qtWindow, "_NET_WM_PID");
  ASSERT_TRUE(client_.Activate(qtWindow));
  EXPECT_TRUE(reports_.WaitFor({"OwnByQt", "qt-window", true}));

  // Ownership is judged anew for each window: after two of our own, another process's window must
  // give false again.
  const OtherProgram other("other", "Other");
  ASSERT_TRUE(client_.Activate(other.window()));
  EXPECT_TRUE(reports_.WaitFor({"Other", "other", false}));
}

}  // namespace
}  // namespace k5w
