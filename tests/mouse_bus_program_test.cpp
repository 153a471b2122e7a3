#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <string>

#include "main_window_fixture.h"
#include "mouse_bus_client.h"
#include "qt_print.h"
#include "system_command_server.h"
#include "temp_dir.h"

namespace k5w {
namespace {

constexpr char kSettingsShownMarker[] = "k5w-config settings shown ";
// A start through the simulated devices waits its pauses on the real clock.
constexpr int kProgramTimeoutMs = 30000;

// A real k5w-config process on the simulated devices, in a runtime folder of its own, on the
// private session bus unless a test sends it elsewhere, and a panel's client on that bus.
class MouseBusProgramTest : public ::testing::Test {
 protected:
  ~MouseBusProgramTest() override {
    if (program_.state() == QProcess::NotRunning) return;
    program_.kill();
    program_.waitForFinished();
  }

  // Starts the window and waits until its first status display has ended.
  void StartWindow(const QProcessEnvironment& environment) {
    QProcessEnvironment withMarker = environment;
    withMarker.insert("K5W_STARTUP_MARKER", "1");
    program_.setProcessEnvironment(withMarker);
    program_.start(K5W_CONFIG_PATH, {"--simulate=wired"});
    ASSERT_TRUE(program_.waitForStarted());
    QByteArray output;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          output += program_.readAllStandardOutput();
          return output.contains(kSettingsShownMarker);
        },
        kProgramTimeoutMs));
  }
  void StartWindow() { StartWindow(QProcessEnvironment::systemEnvironment()); }

  // Closes the window as another program may, and waits for its end; its exit code.
  int CloseWindow() {
    EXPECT_TRUE(SendSystemCommand(kCloseCommandId));
    EXPECT_TRUE(program_.waitForFinished(kProgramTimeoutMs));
    return program_.exitCode();
  }

  // The program's standard error, less the offscreen platform's own remark about the window.
  std::string ErrorOutput() {
    std::string output = program_.readAllStandardError().toStdString();
    const std::string remark = "This plugin does not support propagateSizeHints()\n";
    for (size_t at = output.find(remark); at != std::string::npos; at = output.find(remark)) {
      output.erase(at, remark.size());
    }
    return output;
  }

  test::PrivateRuntimeDir runtimeDir_;
  test::MouseBusClient client_{QStringLiteral("k5w-panel")};
  QProcess program_;
};

TEST_F(MouseBusProgramTest, TheWindowOffersTheMouseWhileItRuns) {
  StartWindow();

  EXPECT_FALSE(client_.NameOwner().isEmpty());
  const QVariantMap properties = client_.Properties();
  EXPECT_EQ(properties.value("Connection").toString(), "wired");
  EXPECT_EQ(properties.value("BatteryLevel").metaType(), QMetaType::fromType<uchar>());
  EXPECT_EQ(properties.value("BatteryLevel").toInt(), 85);
  EXPECT_EQ(properties.value("MouseFirmware").toString(), "1.03");

  EXPECT_EQ(CloseWindow(), 0);
  EXPECT_EQ(client_.NameOwner(), QString());
  EXPECT_EQ(ErrorOutput(), "");
}

TEST_F(MouseBusProgramTest, ANameTakenIsSaidOnceAndTheWindowRunsOn) {
  ASSERT_TRUE(client_.Bus().registerService(test::kBusName));
  const QString other = client_.Bus().baseService();

  StartWindow();

  EXPECT_EQ(client_.NameOwner(), other);
  EXPECT_EQ(CloseWindow(), 0);
  EXPECT_EQ(ErrorOutput(),
            "k5w-config: another program has org.k5w.config on the session bus; the mouse is "
            "not offered there\n");
  EXPECT_TRUE(client_.Bus().unregisterService(test::kBusName));
}

TEST_F(MouseBusProgramTest, WithoutASessionBusTheWindowStartsSilently) {
  const test::TempDir nowhere("k5w-no-bus");
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("DBUS_SESSION_BUS_ADDRESS",
                     QString::fromStdString("unix:path=" + (nowhere.path() / "bus").string()));

  StartWindow(environment);

  EXPECT_EQ(client_.NameOwner(), QString());
  EXPECT_EQ(CloseWindow(), 0);
  EXPECT_EQ(ErrorOutput(), "");
}

}  // namespace
}  // namespace k5w
