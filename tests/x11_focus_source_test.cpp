#include "x11_focus_source.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>

#include <memory>
#include <string>

#include "focus_reports.h"
#include "scoped_variable.h"
#include "x11_connection.h"
#include "x11_other_program.h"

namespace k5w {
namespace {

// The test's own X client: it reads and sets windows' properties, makes a window of this
// process beside Qt's, and asks the window manager to activate windows, as a task bar does.
class X11Client {
 public:
  X11Client() : connection_(xcb_connect(nullptr, nullptr)) {}
  ~X11Client() { xcb_disconnect(connection_); }
  X11Client(const X11Client&) = delete;
  X11Client& operator=(const X11Client&) = delete;

  xcb_window_t Root() const {
    return xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
  }

  bool HasProperty(xcb_window_t window, std::string_view name) const {
    const xcb_atom_t atom = Atom(name);
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection_, 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1);
    const XcbReply<xcb_get_property_reply_t> reply{
        xcb_get_property_reply(connection_, cookie, nullptr)};
    return reply && reply->type != XCB_ATOM_NONE;
  }

  void SetClass(xcb_window_t window, const std::string& instance, const std::string& name) const {
    const std::string value = instance + '\0' + name + '\0';
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS,
                        XCB_ATOM_STRING, 8, static_cast<uint32_t>(value.size()), value.data());
    xcb_flush(connection_);
  }

  void DeleteProperty(xcb_window_t window, std::string_view name) const {
    xcb_delete_property(connection_, window, Atom(name));
    xcb_flush(connection_);
  }

  // A window of this process, as Qt would make one, but on a connection Qt does not know.
  xcb_window_t MapOwnWindow(const std::string& instance, const std::string& name) const {
    const xcb_screen_t* const screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    const xcb_window_t window = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 200, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    SetClass(window, instance, name);
    const auto pid = static_cast<uint32_t>(getpid());
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, Atom("_NET_WM_PID"),
                        XCB_ATOM_CARDINAL, 32, 1, &pid);
    xcb_map_window(connection_, window);
    xcb_flush(connection_);
    return window;
  }

  // Waits until the window manager took the window on, then asks it to activate it.
  testing::AssertionResult Activate(xcb_window_t window) const {
    if (!QTest::qWaitFor([&] { return HasProperty(window, "WM_STATE"); }, FocusReports::kWaitMs)) {
      return testing::AssertionFailure() << "the window manager did not take on " << window;
    }
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = Atom("_NET_ACTIVE_WINDOW");
    message.data.data32[0] = 2;  // asked for by a pager or a task bar, which window managers obey
    xcb_send_event(connection_, 0, Root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection_);
    return testing::AssertionSuccess();
  }

 private:
  xcb_atom_t Atom(std::string_view name) const {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection_, 0, static_cast<uint16_t>(name.size()), name.data());
    const XcbReply<xcb_intern_atom_reply_t> reply{
        xcb_intern_atom_reply(connection_, cookie, nullptr)};
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  }

  xcb_connection_t* connection_;
};

// Runs before the window manager below starts: the bare X server of xvfb-run.
TEST(X11FocusSourceStartTest, SaysWhyWithoutAWindowManagerOrAnXServer) {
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
  QTest::qWait(0);
  EXPECT_TRUE(reports.all().empty());
}

// The source against openbox, which keeps _NET_ACTIVE_WINDOW as every EWMH window manager does.
class X11FocusSourceTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    const QString openbox = QStandardPaths::findExecutable("openbox");
    if (openbox.isEmpty()) return;
    windowManager_ = new QProcess;
    windowManager_->start(openbox, {"--sm-disable"});
    // Up once it has taken on a window; it announces itself on the root window before that.
    const X11Client client;
    const OtherProgram probe("probe", "Probe");
    windowManagerUp_ = QTest::qWaitFor(
        [&] { return client.HasProperty(probe.window(), "WM_STATE"); }, FocusReports::kWaitMs);
  }
  static void TearDownTestSuite() {
    if (windowManager_ == nullptr) return;
    windowManager_->terminate();
    if (!windowManager_->waitForFinished(FocusReports::kWaitMs)) windowManager_->kill();
    windowManager_->waitForFinished();
    delete windowManager_;
    windowManager_ = nullptr;
  }

  void SetUp() override {
    if (windowManager_ == nullptr) GTEST_SKIP() << "openbox is not installed";
    ASSERT_TRUE(windowManagerUp_) << "openbox did not start";
  }

  void StartSource() { ASSERT_EQ(source_.Start(reports_.Listener()), std::nullopt); }

  static inline QProcess* windowManager_ = nullptr;
  static inline bool windowManagerUp_ = false;
  X11Client client_;
  FocusReports reports_;
  X11FocusSource source_;
};

TEST_F(X11FocusSourceTest, ReportsEachProgramBroughtInFront) {
  StartSource();
  const OtherProgram alpha("alpha-term", "FocusAlpha");
  const OtherProgram beta("beta-term", "steam_app_4711");
  ASSERT_NE(alpha.window(), XCB_WINDOW_NONE);
  ASSERT_NE(beta.window(), XCB_WINDOW_NONE);

  ASSERT_TRUE(client_.Activate(alpha.window()));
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
  EXPECT_EQ(reports_.all().size(), 1u);
}

TEST_F(X11FocusSourceTest, FollowsTheClassTheActiveWindowTakesOn) {
  StartSource();
  const OtherProgram wine("wine-loader", "Wine");
  ASSERT_TRUE(client_.Activate(wine.window()));
  ASSERT_TRUE(reports_.WaitFor({"Wine", "wine-loader", false}));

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
  client_.SetClass(qtWindow, "qt-window", "OwnByQt");
  client_.DeleteProperty(qtWindow, "_NET_WM_PID");
  ASSERT_TRUE(client_.Activate(qtWindow));
  EXPECT_TRUE(reports_.WaitFor({"OwnByQt", "qt-window", true}));

  const OtherProgram other("other", "Other");
  ASSERT_TRUE(client_.Activate(other.window()));
  EXPECT_TRUE(reports_.WaitFor({"Other", "other", false}));
}

}  // namespace
}  // namespace k5w
