#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "commands.h"
#include "focus_reports.h"
#include "focus_rest.h"
#include "focus_source_factory.h"
#include "group_changes.h"
#include "openbox_window_manager.h"
#include "profile_automation.h"
#include "profile_automation_fixture.h"
#include "resume_notifier.h"
#include "transport.h"
#include "x11_client.h"
#include "x11_other_program.h"

// The real main window on openbox under Xvfb, following the real program in front: each
// program's rule lands on the simulated mouse, the tool's own window switches nothing, and a
// quick run through programs writes once. The rest is ended on the virtual clock once the
// window has heard of the program in front; every wait for the desktop is bounded in real time.
namespace k5w {
namespace {

namespace cmd = command_code;
using sim::Unit;

// Hears what the desktop's source reports before the window does.
class ReportingSource final : public FocusSource {
 public:
  ReportingSource(std::unique_ptr<FocusSource> inner, FocusReports& reports)
      : inner_(std::move(inner)), reports_(reports) {}
  std::string_view Name() const override { return inner_->Name(); }
  std::optional<std::string> Start(Listener listener) override {
    return inner_->Start([this, listener = std::move(listener)](const FocusedProgram& program) {
      reports_.Listener()(program);
      listener(program);
    });
  }

 private:
  std::unique_ptr<FocusSource> inner_;
  FocusReports& reports_;
};

using test::ChangeButtons;
using test::ChangeGeneral;
using test::ChangeSensor;

class X11ProfileRulesTest : public test::ProfileAutomationFixture {
 protected:
  static void SetUpTestSuite() { windowManager_ = OpenboxWindowManager::Start(); }
  static void TearDownTestSuite() { windowManager_.reset(); }

  void SetUp() override {
    if (windowManager_ == nullptr) GTEST_SKIP() << "needs openbox and an X display (xvfb-run)";
    ASSERT_TRUE(windowManager_->Up());
    SaveProfile("Desk", ChangeSensor);
    SaveProfile("Game", ChangeGeneral);
    SaveProfile("Other", ChangeButtons);
    ProfileRules rules;
    rules.rules = {{"RulesAlpha", ProgramMatch::kExact, "Desk"},
                   {"steam_app_*", ProgramMatch::kPattern, "Game"}};
    rules.defaultProfile = "Other";
    ASSERT_EQ(RulesFile().Save(rules), std::nullopt);
    model_->Plug(Unit::Receiver, true);
    Start();
    Window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
    FocusSourceOrReason made = MakeFocusSource();
    ASSERT_NE(made.source, nullptr) << made.reason;
    made.source = std::make_unique<ReportingSource>(std::move(made.source), reports_);
    Window().Automation().Start(std::move(made), nullptr);
    ASSERT_EQ(Window().Automation().FocusState(), "The program in front is followed through X11.");
    ClearRecords();
  }

  // Brings the window in front and waits until the window has heard of it.
  testing::AssertionResult Activate(xcb_window_t window, const FocusedProgram& expected) {
    if (testing::AssertionResult asked = client_.Activate(window); !asked) return asked;
    return reports_.WaitFor(expected);
  }
  void Rest() {
    clock_.Advance(kFocusRest);
    Window().Automation().RestOver();
    Settle();
  }
  // The groups written since the records were last cleared, by their commands.
  std::vector<uint8_t> Writes() {
    std::vector<uint8_t> writes;
    for (const test::SentCommand& command : Commands()) {
      if (command.code != cmd::kLinkCheck) writes.push_back(command.code);
    }
    ClearRecords();
    return writes;
  }

  static inline std::unique_ptr<OpenboxWindowManager> windowManager_;
  X11Client client_;
  FocusReports reports_;
};

TEST_F(X11ProfileRulesTest, EachProgramInFrontGetsItsProfileAndTheToolsWindowNone) {
  const OtherProgram alpha("alpha", "RulesAlpha");
  const OtherProgram game("game.exe", "steam_app_730");
  const OtherProgram third("third", "RulesThird");

  ASSERT_TRUE(Activate(alpha.window(), {"RulesAlpha", "alpha", false}));
  Rest();
  EXPECT_EQ(Writes(), std::vector<uint8_t>{cmd::kWriteSensorSettings});
  EXPECT_TRUE(OnMouse("Desk"));

  ASSERT_TRUE(Activate(game.window(), {"steam_app_730", "game.exe", false}));
  Rest();
  EXPECT_TRUE(OnMouse("Game"));

  ASSERT_TRUE(Activate(third.window(), {"RulesThird", "third", false}));
  Rest();
  EXPECT_TRUE(OnMouse("Other"));
  ClearRecords();

  const auto own = static_cast<xcb_window_t>(Window().winId());
  ASSERT_TRUE(client_.Activate(own));
  ASSERT_TRUE(
      QTest::qWaitFor([this] { return !reports_.all().empty() && reports_.all().back().ours; },
                      FocusReports::kWaitMs));
  Rest();
  EXPECT_TRUE(Writes().empty());
  EXPECT_TRUE(OnMouse("Other"));
}

TEST_F(X11ProfileRulesTest, AQuickRunThroughProgramsWritesOnce) {
  const OtherProgram alpha("alpha", "RulesAlpha");
  const OtherProgram game("game.exe", "steam_app_730");
  const OtherProgram third("third", "RulesThird");
  ASSERT_TRUE(Activate(third.window(), {"RulesThird", "third", false}));
  Rest();
  ASSERT_TRUE(OnMouse("Other"));
  ClearRecords();

  ASSERT_TRUE(Activate(alpha.window(), {"RulesAlpha", "alpha", false}));
  ASSERT_TRUE(Activate(game.window(), {"steam_app_730", "game.exe", false}));
  ASSERT_TRUE(Activate(alpha.window(), {"RulesAlpha", "alpha", false}));
  EXPECT_TRUE(Writes().empty()) << "written within the rest";
  Rest();
  // From "Other" to "Desk" in one switch: the sensor and the buttons, never "Game"'s group.
  const std::vector<uint8_t> writes = Writes();
  EXPECT_EQ(std::count(writes.begin(), writes.end(), cmd::kWriteSensorSettings), 1);
  EXPECT_EQ(std::count(writes.begin(), writes.end(), cmd::kWriteGeneralSettings), 0);
  EXPECT_TRUE(OnMouse("Desk"));
}

}  // namespace
}  // namespace k5w
