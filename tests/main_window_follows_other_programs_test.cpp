// The window and k5wctl on one private session bus, as on a desktop: this program runs under
// dbus-run-session, and each k5wctl it starts finds the same bus.

#include <gtest/gtest.h>

#include <QTest>

#include "shared_simulation_fixture.h"

namespace k5w {
namespace {

using test::K5wctl;
using test::K5wctlRun;

class MainWindowFollowsOtherProgramsTest : public test::SharedSimulationFixture {
 protected:
  bool ComesToShowCpi3(const QString& text) {
    constexpr int kLimitMs = 10000;
    return QTest::qWaitFor([&] { return Cpi3X().text() == text; }, kLimitMs);
  }
};

// The user's steps: the window open on the Basic page, another program sets CPI 3, the user
// ticks "Angle Snapping" and clicks "APPLY". Heard or not, the mouse ends with both.
struct OtherProgram {
  const char* name;
  const char* environment;  // for k5wctl alone
  bool heard;
};

class FourStepsTest : public MainWindowFollowsOtherProgramsTest,
                      public testing::WithParamInterface<OtherProgram> {};

TEST_P(FourStepsTest, EndWithTheOtherProgramsCpiAndTheUsersAngleSnapping) {
  Start(SimulatedPlugging::kWired);
  ASSERT_EQ(Cpi3X().text(), "1600");

  const K5wctlRun set = K5wctl("--simulate=wired set cpi3=2000", GetParam().environment);
  ASSERT_EQ(set.exitCode, 0) << set.out;
  ASSERT_EQ(set.out, "cpi3 = 2000\nWritten: sensor.\n") << "k5wctl says nothing of the bus";
  if (GetParam().heard) {
    EXPECT_TRUE(ComesToShowCpi3("2000")) << "shown without a click";
    EXPECT_FALSE(window_->Button(kApplyButton)->isEnabled());
  }
  TickAngleSnappingAndApply();

  EXPECT_EQ(SavedSettings().cpiLevels[2].cpiX, 2000);
  EXPECT_EQ(SavedSettings().angleSnapping, 1);
  EXPECT_EQ(Cpi3X().text(), "2000");
  EXPECT_FALSE(window_->Button(kApplyButton)->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Announcements, FourStepsTest,
    testing::Values(OtherProgram{"Announced", "", true},
                    // k5wctl finds no bus, so nothing tells the window.
                    OtherProgram{"Unannounced",
                                 "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus", false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(MainWindowFollowsOtherProgramsTest, AnAnnouncedChangeKeepsTheUsersUnappliedEdit) {
  Start(SimulatedPlugging::kWired);
  Cpi1X().setText("1200");
  ASSERT_TRUE(window_->Button(kApplyButton)->isEnabled());

  const K5wctlRun set = K5wctl("--simulate=wired set cpi3=2000");
  ASSERT_EQ(set.exitCode, 0) << set.out;

  EXPECT_TRUE(ComesToShowCpi3("2000"));
  EXPECT_EQ(Cpi1X().text(), "1200");
  EXPECT_TRUE(window_->Button(kApplyButton)->isEnabled());
  EXPECT_EQ(SavedCpi1X(), 400) << "nothing was written by the window";
  window_->OnApply();
  Settle();
  EXPECT_EQ(SavedCpi1X(), 1200);
  EXPECT_EQ(SavedSettings().cpiLevels[2].cpiX, 2000);
}

}  // namespace
}  // namespace k5w
