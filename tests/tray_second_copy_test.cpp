#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <filesystem>
#include <optional>
#include <string>

#include "desktop_environment.h"
#include "main_window_fixture.h"
#include "mouse_bus_client.h"
#include "qt_print.h"
#include "system_command_server.h"

namespace k5w {
namespace {

constexpr char kShownMarker[] = "k5w-config shown ";
// A start through the simulated receiver waits its pauses on the real clock.
constexpr int kProgramTimeoutMs = 30000;

// Real k5w-config processes on the simulated devices, in a runtime folder of their own and on
// the fake desktop's session bus. Each says on its standard output when its window is first
// shown.
class TraySecondCopyTest : public ::testing::Test {
 protected:
  ~TraySecondCopyTest() override {
    for (QProcess* program : {&first_, &second_}) {
      if (program->state() == QProcess::NotRunning) continue;
      program->kill();
      program->waitForFinished();
    }
  }

  static void Start(QProcess& program, const QStringList& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("K5W_STARTUP_MARKER", "1");
    program.setProcessEnvironment(environment);
    program.start(K5W_CONFIG_PATH, arguments);
    ASSERT_TRUE(program.waitForStarted());
  }

  // Starts the first copy in the tray and waits until its icon is in the panel and it listens
  // for other copies.
  void StartInTray() {
    const qsizetype before = Watcher().RegisteredStatusNotifierItems().size();
    Start(first_, {"--tray", "--simulate=wireless"});
    const std::optional<std::string> socket = SystemCommandSocketPath();
    ASSERT_TRUE(socket);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return Watcher().RegisteredStatusNotifierItems().size() > before &&
                 std::filesystem::exists(*socket);
        },
        kProgramTimeoutMs));
  }

  // Runs a second copy to its end; its exit code.
  int RunSecondCopy(const QStringList& arguments) {
    Start(second_, arguments);
    EXPECT_TRUE(second_.waitForFinished(kProgramTimeoutMs));
    return second_.exitCode();
  }

  bool FirstShowsItsWindow() {
    return QTest::qWaitFor(
        [this] {
          output_ += first_.readAllStandardOutput();
          return output_.contains(kShownMarker);
        },
        kProgramTimeoutMs);
  }

  // Closes the first copy as another program may, and waits for its end; its exit code.
  int CloseFirst() {
    EXPECT_TRUE(SendSystemCommand(kCloseCommandId));
    EXPECT_TRUE(first_.waitForFinished(kProgramTimeoutMs));
    return first_.exitCode();
  }

  static test::FakeStatusNotifierWatcher& Watcher() {
    return test::DesktopEnvironment::Desktop().Watcher();
  }

  test::PrivateRuntimeDir runtimeDir_;
  QProcess first_;
  QProcess second_;
  QByteArray output_;
};

TEST_F(TraySecondCopyTest, SecondCopyOpensTheTraysWindowAndEnds) {
  StartInTray();
  output_ += first_.readAllStandardOutput();
  ASSERT_FALSE(output_.contains(kShownMarker)) << "the tray opened its window by itself";

  EXPECT_EQ(RunSecondCopy({"--simulate"}), 0);
  EXPECT_TRUE(second_.readAllStandardOutput().isEmpty()) << "the second copy showed a window";

  EXPECT_TRUE(FirstShowsItsWindow());
  EXPECT_EQ(CloseFirst(), 0);
}

// The copy in the tray offers the mouse on the session bus as a window of its own does.
TEST_F(TraySecondCopyTest, TheTrayCopyOffersTheMouseOnTheSessionBus) {
  StartInTray();
  test::MouseBusClient client(QStringLiteral("k5w-panel"));

  // The mouse's firmware version is the last of them the first status display shows.
  QVariantMap properties;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        properties = client.Properties();
        return !properties.value("MouseFirmware").toString().isEmpty();
      },
      kProgramTimeoutMs));
  EXPECT_EQ(properties.value("Connection").toString(), "wireless");
  EXPECT_EQ(properties.value("MouseFirmware").toString(), "1.03");
  EXPECT_EQ(CloseFirst(), 0);
  EXPECT_EQ(client.NameOwner(), QString());
}

TEST_F(TraySecondCopyTest, WithoutATrayTheToolSaysSoAndOpensItsWindow) {
  test::DesktopEnvironment::Desktop().RemoveWatcher();
  Start(first_, {"--tray", "--simulate=wired"});

  EXPECT_TRUE(FirstShowsItsWindow());
  EXPECT_EQ(CloseFirst(), 0);
  EXPECT_TRUE(first_.readAllStandardError().contains(
      "k5w-config: the desktop offers no system tray; the window opens instead\n"));
  test::DesktopEnvironment::Desktop().AddWatcher();
}

}  // namespace
}  // namespace k5w
