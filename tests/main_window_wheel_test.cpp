#include <gtest/gtest.h>

#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QWheelEvent>

#include "main_window_fixture.h"
#include "qt_print.h"
#include "settings_record.h"

// A list or a slider changes on the mouse wheel only while it has the focus: turning the wheel
// while the pointer passes over a setting changes nothing.

namespace k5w {
namespace {

// A list or a slider of a page, and a notch of the wheel that would move it (up: +120).
struct WheelCase {
  const char* name;
  int tab;
  int control;
  int notch;
};

void PrintTo(const WheelCase& c, std::ostream* os) {
  *os << c.name;
}

class MainWindowWheelTest : public test::MainWindowFixture,
                            public testing::WithParamInterface<WheelCase> {
 protected:
  QWidget& Control() {
    auto* page = static_cast<CDialog*>(Tabs()->widget(GetParam().tab));
    return *page->Control(GetParam().control);
  }
  int Shown() {
    if (auto* list = qobject_cast<QComboBox*>(&Control())) return list->currentIndex();
    return qobject_cast<QAbstractSlider*>(&Control())->value();
  }
  // One notch of the wheel over the middle of the control.
  void TurnWheel() {
    QWidget& control = Control();
    const QPointF at = control.rect().center();
    QWheelEvent wheel(at, control.mapToGlobal(at), {}, {0, GetParam().notch}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&control, &wheel);
  }
};

TEST_P(MainWindowWheelTest, ChangesOnlyTheControlThatHasTheFocus) {
  PlugReceiver();
  CUpdaterDlg& window = Start();
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  Tabs()->setCurrentIndex(GetParam().tab);
  window.Control(kFactoryResetButton)->setFocus();
  const int before = Shown();
  const SettingsRecord record = g_settings;

  TurnWheel();
  EXPECT_EQ(Shown(), before);
  EXPECT_EQ(g_settings, record);
  EXPECT_FALSE(Enabled(kApplyButton));
  EXPECT_NE(QApplication::focusWidget(), &Control()) << "the wheel gives no focus";

  Control().setFocus(Qt::MouseFocusReason);
  TurnWheel();
  EXPECT_NE(Shown(), before);
  EXPECT_NE(g_settings, record);
  EXPECT_TRUE(Enabled(kApplyButton));
}

INSTANTIATE_TEST_SUITE_P(
    Controls, MainWindowWheelTest,
    testing::Values(WheelCase{"PollingRateList", kAdvancedTab, 1061, 120},  // from "4000Hz"
                    WheelCase{"MiddleFilterSlider", kAdvancedTab, 1033, 120},
                    WheelCase{"LiftOffDistanceList", kBasicTab, 1024, -120},  // from "1mm"
                    WheelCase{"Level2XSlider", kBasicTab, 1030, 120}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace k5w
