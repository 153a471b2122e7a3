/*
 * Tests FirmwareUpdaterOpen in two ways: with an answer injected through SetFirmwareUpdaterProbe,
 * and against real top-level windows of this process. The window tests split on the Qt platform,
 * so a single run executes one of them and skips the other.
 */
#include "firmware_updater.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>
#include <QWidget>

namespace k5w {
namespace {

class FirmwareUpdaterTest : public ::testing::Test {
 protected:
  // The probe outlives the fixture; putting back an empty one keeps an injected answer from
  // reaching the next test.
  ~FirmwareUpdaterTest() override { SetFirmwareUpdaterProbe({}); }

  static bool OnX11() { return QGuiApplication::platformName() == QStringLiteral("xcb"); }

  // A top-level window of this process with the given title, shown and known to the server.
  static std::unique_ptr<QWidget> ShowWindowTitled(const char* title) {
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(QString::fromUtf8(title));
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return window;
  }
};

TEST_F(FirmwareUpdaterTest, InjectedAnswerIsTheAnswer) {
  SetFirmwareUpdaterProbe([] { return true; });
  EXPECT_TRUE(FirmwareUpdaterOpen());
  SetFirmwareUpdaterProbe([] { return false; });
  EXPECT_FALSE(FirmwareUpdaterOpen());
}

TEST_F(FirmwareUpdaterTest, WithoutX11NoWindowIsFound) {
  if (OnX11()) GTEST_SKIP() << "runs without X11";
  const auto updater = ShowWindowTitled(kFirmwareUpdaterTitle);
  EXPECT_FALSE(FirmwareUpdaterOpen());
}

TEST_F(FirmwareUpdaterTest, X11WindowWithExactlyTheTitleIsFound) {
  if (!OnX11()) GTEST_SKIP() << "needs an X server";
  EXPECT_FALSE(FirmwareUpdaterOpen());
  {
    // Near misses: one title has a trailing space, the other is all lower case, and neither may
    // count.
    const auto similar = ShowWindowTitled("Vantor 4k Dongle Firmware Updater ");
    const auto other = ShowWindowTitled("vantor 4k dongle firmware updater");
    EXPECT_FALSE(FirmwareUpdaterOpen());
    const auto updater = ShowWindowTitled(kFirmwareUpdaterTitle);
    EXPECT_TRUE(FirmwareUpdaterOpen());
  }
  // The inner scope has destroyed its windows, so the answer must turn back to false.
  EXPECT_FALSE(FirmwareUpdaterOpen());
}

}  // namespace
}  // namespace k5w
