/*
 * Runs WlrootsFocusSource against a real sway without a screen and checks the reports it gives as
 * windows open, gain the focus and close. Sway starts the compositor, opens foot windows under
 * chosen app ids and moves the focus between them, while FocusReports collects what the source
 * says. The compositor is shared by the whole suite, so each test closes the windows it opened.
 * WAYLAND_DISPLAY has to name that compositor before a source starts. The last test needs no
 * compositor at all.
 */
#include "wlroots_focus_source.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "focus_reports.h"
#include "scoped_variable.h"

namespace k5w {
namespace {

// sway refuses to run as root; there it runs as nobody, in a runtime folder that user owns.
constexpr uid_t kNobody = 65534;

// A headless sway of the test's own, with foot as the programs brought in front.
class Sway {
 public:
  // A constructor cannot return a failure, so it leaves its mark in the members: missing_ names a
  // program that is not installed, and after any other early return the socket paths stay empty
  // and Started() is false.
  Sway() {
    for (const char* program : {"sway", "swaymsg", "foot"}) {
      if (QStandardPaths::findExecutable(program).isEmpty()) {
        missing_ = std::string(program) + " is not installed";
        return;
      }
    }
    const QString config = runtime_.filePath("sway.conf");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) || file.write("xwayland disable\n") < 0) return;
    // Closing writes out the buffered text before sway reads the file.
    file.close();
    const QStringList environment = {"XDG_RUNTIME_DIR=" + runtime_.path(), "WLR_BACKENDS=headless",
                                     "WLR_LIBINPUT_NO_DEVICES=1", "WLR_RENDERER=pixman"};
    // The variables go through env on the command line because setpriv's --reset-env, used when
    // running as root, clears the environment. The order is then setpriv, env, sway.
    QStringList command = QStringList{"env"} + environment + QStringList{"sway", "-c", config};
    if (geteuid() == 0) {
      if (chown(runtime_.path().toLocal8Bit().constData(), kNobody, kNobody) != 0) return;
      command =
          QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", "--reset-env"} + command;
      compositor_.start("setpriv", command);
    } else {
      // takeFirst removes "env" from the list, and start takes the arguments by reference, so it
      // sees the remaining ones whichever argument is evaluated first.
      compositor_.start(command.takeFirst(), command);
    }
    if (!QTest::qWaitFor(
            [&] { return !Socket("wayland-?").isEmpty() && !Socket("sway-ipc.*").isEmpty(); },
            FocusReports::kWaitMs)) {
      return;
    }
    display_ = Socket("wayland-?");
    ipc_ = Socket("sway-ipc.*");
  }
  ~Sway() {
    for (auto& client : clients_) Stop(*client);
    Stop(compositor_);
  }
  Sway(const Sway&) = delete;
  Sway& operator=(const Sway&) = delete;

  // The program missing here, if one is.
  const std::string& Missing() const { return missing_; }
  bool Started() const { return !display_.isEmpty() && !ipc_.isEmpty(); }
  // Where Wayland clients reach it, as WAYLAND_DISPLAY takes it.
  QByteArray Display() const { return display_.toLocal8Bit(); }

  // A terminal window with the app id given.
  void StartClient(const QString& appId) {
    // A QProcess can be neither copied nor moved, so the growing vector holds pointers. Stopped
    // clients stay in it.
    auto& client = clients_.emplace_back(std::make_unique<QProcess>());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // This is a full path, so the client finds the socket although its runtime folder is another
    // one. It needs its own, as runtime_ belongs to nobody when the test runs as root.
    environment.insert("WAYLAND_DISPLAY", display_);
    environment.insert("XDG_RUNTIME_DIR", clientRuntime_.path());
    client->setProcessEnvironment(environment);
    // cat waits for input, which keeps the window open until it is stopped.
    client->start("foot", {"--app-id=" + appId, "cat"});
  }
  void StopClient(const QString& appId) {
    for (auto& client : clients_) {
      // Tests use the same app ids again, so an earlier client may match too; Stop returns at once
      // for one that has ended.
      if (client->arguments().contains("--app-id=" + appId)) Stop(*client);
    }
  }

  testing::AssertionResult Focus(const QString& appId) {
    QProcess swaymsg;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("SWAYSOCK", ipc_);
    swaymsg.setProcessEnvironment(environment);
    swaymsg.start("swaymsg", {"[app_id=\"" + appId + "\"] focus"});
    // The exit code counts only once swaymsg has finished, so the wait comes first.
    if (swaymsg.waitForFinished(FocusReports::kWaitMs) && swaymsg.exitCode() == 0) {
      return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "swaymsg could not focus " << appId.toStdString() << ": "
                                       << swaymsg.readAll().toStdString();
  }

 private:
  QString Socket(const QString& pattern) const {
    // Sockets are listed only with QDir::System. The result is a full path, or an empty string
    // while there is no match.
    const QStringList found =
        QDir(runtime_.path()).entryList({pattern}, QDir::System | QDir::Files);
    return found.isEmpty() ? QString() : runtime_.filePath(found.front());
  }
  static void Stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    // A process that ignores the polite request is killed, and the last wait lets it end before
    // its QProcess is destroyed.
    if (!process.waitForFinished(FocusReports::kWaitMs)) process.kill();
    process.waitForFinished();
  }

  // Members are destroyed in reverse order, so the folders are removed after the processes that
  // use them.
  QTemporaryDir runtime_;
  QTemporaryDir clientRuntime_;
  QProcess compositor_;
  std::vector<std::unique_ptr<QProcess>> clients_;
  std::string missing_;
  QString display_;
  QString ipc_;
};

class WlrootsFocusSourceTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { sway_ = new Sway; }
  static void TearDownTestSuite() {
    delete sway_;
    sway_ = nullptr;
  }

  void SetUp() override {
    // A program that is not installed skips the test, while a sway that is installed but does not
    // start fails it.
    if (!sway_->Missing().empty()) GTEST_SKIP() << sway_->Missing();
    ASSERT_TRUE(sway_->Started()) << "sway did not start";
  }

  static inline Sway* sway_ = nullptr;
};

TEST_F(WlrootsFocusSourceTest, ReportsEachProgramBroughtInFront) {
  const test::ScopedVariable display("WAYLAND_DISPLAY", sway_->Display().constData());
  WlrootsFocusSource source;
  FocusReports reports;
  ASSERT_EQ(source.Start(reports.Listener()), std::nullopt);
  EXPECT_EQ(source.Name(), "wlroots");

  // sway brings each new window in front.
  sway_->StartClient("focus-alpha");
  // The last value tells whether the window is one of this program's own. Waiting here makes sure
  // that this window is in front before the next one opens.
  ASSERT_TRUE(reports.WaitFor({"focus-alpha", "", false}));
  sway_->StartClient("steam_app_4711");
  ASSERT_TRUE(reports.WaitFor({"steam_app_4711", "", false}));

  ASSERT_TRUE(sway_->Focus("focus-alpha"));
  EXPECT_TRUE(reports.WaitFor({"focus-alpha", "", false}));
  ASSERT_TRUE(sway_->Focus("steam_app_4711"));
  EXPECT_TRUE(reports.WaitFor({"steam_app_4711", "", false}));
  // Closed, its window leaves the other in front.
  sway_->StopClient("steam_app_4711");
  EXPECT_TRUE(reports.WaitFor({"focus-alpha", "", false}));
  sway_->StopClient("focus-alpha");
}

TEST_F(WlrootsFocusSourceTest, FirstReportsTheProgramAlreadyInFront) {
  const test::ScopedVariable display("WAYLAND_DISPLAY", sway_->Display().constData());
  // The watcher shows when focus-beta has come to the front. Without it the second source might
  // start too early and report focus-alpha first.
  WlrootsFocusSource watcher;
  FocusReports before;
  ASSERT_EQ(watcher.Start(before.Listener()), std::nullopt);
  // One after the other: sway brings each in front as it maps it.
  sway_->StartClient("focus-alpha");
  ASSERT_TRUE(before.WaitFor({"focus-alpha", "", false}));
  sway_->StartClient("focus-beta");
  ASSERT_TRUE(before.WaitFor({"focus-beta", "", false}));

  WlrootsFocusSource source;
  FocusReports reports;
  ASSERT_EQ(source.Start(reports.Listener()), std::nullopt);
  ASSERT_TRUE(reports.WaitFor({"focus-beta", "", false}));
  // focus-alpha is open as well but lies behind, and must not be reported.
  EXPECT_EQ(reports.all().size(), 1u);
  sway_->StopClient("focus-beta");
  sway_->StopClient("focus-alpha");
}

// Qt gives the compositor the desktop file's name as the app id of this program's windows, or
// else the executable's name; a window that carries it is one of ours.
TEST_F(WlrootsFocusSourceTest, AWindowWithThisProgramsAppIdIsOurs) {
  const test::ScopedVariable display("WAYLAND_DISPLAY", sway_->Display().constData());
  struct Case {
    QString desktopFileName;
    QString appId;
  };
  // The first name is set with its ".desktop" ending, which the app id lacks. The second is empty,
  // so the name of this test's executable counts.
  for (const Case& row :
       {Case{"k5w-focus-test.desktop", "k5w-focus-test"}, Case{"", "wlroots_focus_source_test"}}) {
    SCOPED_TRACE(row.appId.toStdString());
    QGuiApplication::setDesktopFileName(row.desktopFileName);
    WlrootsFocusSource source;
    FocusReports reports;
    ASSERT_EQ(source.Start(reports.Listener()), std::nullopt);
    // A foreign window comes first, so that the mark is seen to be false for it and true for ours
    // with the same source.
    sway_->StartClient("focus-other");
    EXPECT_TRUE(reports.WaitFor({"focus-other", "", false}));
    sway_->StartClient(row.appId);
    EXPECT_TRUE(reports.WaitFor({row.appId.toStdString(), "", true}));
    sway_->StopClient(row.appId);
    sway_->StopClient("focus-other");
  }
  // The name belongs to the whole process and would otherwise reach later tests.
  QGuiApplication::setDesktopFileName({});
}

// This stands outside the fixture, so it runs even where sway is not installed. Nothing listens at
// the path, and the reason returned must name it.
TEST(WlrootsFocusSourceStartTest, SaysWhyWithoutACompositor) {
  const test::ScopedVariable display("WAYLAND_DISPLAY", "/nonexistent/wayland-4711");
  WlrootsFocusSource source;
  FocusReports reports;
  const std::optional<std::string> failure = source.Start(reports.Listener());
  ASSERT_TRUE(failure.has_value());
  EXPECT_NE(failure->find("/nonexistent/wayland-4711"), std::string::npos) << *failure;
}

}  // namespace
}  // namespace k5w
