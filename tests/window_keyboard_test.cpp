#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QTest>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "qt_print.h"
#include "shown_window_fixture.h"

namespace k5w {
namespace {

std::string Describe(const QWidget* widget) {
  if (widget == nullptr) return "nothing";
  return std::string(widget->metaObject()->className()) + " \"" +
         widget->accessibleName().toStdString() + "\" at " +
         std::to_string(widget->mapTo(widget->window(), QPoint(0, 0)).x()) + "," +
         std::to_string(widget->mapTo(widget->window(), QPoint(0, 0)).y());
}

QRect InWindow(const QWidget& widget) {
  return {widget.mapTo(widget.window(), QPoint(0, 0)), widget.size()};
}

// Whether next comes after previous when the window is read line by line, left to right: to
// the right on the same line (their heights overlap), or lower down.
bool ReadsAfter(const QWidget& previous, const QWidget& next) {
  const QRect a = InWindow(previous);
  const QRect b = InWindow(next);
  const bool sameLine = b.top() <= a.bottom() && b.bottom() >= a.top();
  return sameLine ? b.left() > a.left() : b.top() > a.top();
}

// The controls Tab visits from the focused one until the focus comes back to it (or for as many
// presses as the window has controls, and one more), each with its look when Tab has brought
// the focus to it and when Tab has taken the focus away.
struct Visit {
  QWidget* control;
  QImage focusedLook;
  QImage unfocusedLook;
};

std::vector<Visit> WalkWithTab(QWidget& window) {
  std::vector<Visit> visits;
  std::map<QWidget*, QImage> focusedLooks;
  const size_t limit = test::FocusTargets(window).size() + 1;
  QWidget* const start = QApplication::focusWidget();
  for (QWidget* control = start; control != nullptr && visits.size() < limit;) {
    QTest::keyClick(control, Qt::Key_Tab);
    QWidget* next = QApplication::focusWidget();
    visits.push_back({control, {}, control->grab().toImage()});
    if (next == nullptr) break;
    focusedLooks[next] = next->grab().toImage();
    if (next == start) break;
    control = next;
  }
  // The start was focused by the program: its focused look is the one after the round.
  for (Visit& visit : visits) visit.focusedLook = focusedLooks[visit.control];
  return visits;
}

// Tab visits every control of the window once, in reading order, and shows where the focus is.
void ExpectSensibleTabOrder(QWidget& window) {
  const std::vector<Visit> visits = WalkWithTab(window);
  std::set<QWidget*> visited;
  for (size_t i = 0; i < visits.size(); ++i) {
    QWidget* control = visits[i].control;
    EXPECT_TRUE(visited.insert(control).second) << "visited twice: " << Describe(control);
    EXPECT_NE(visits[i].focusedLook, visits[i].unfocusedLook)
        << "the focus does not show on " << Describe(control);
    if (i > 0) {
      EXPECT_TRUE(ReadsAfter(*visits[i - 1].control, *control))
          << Describe(control) << " after " << Describe(visits[i - 1].control);
    }
  }
  EXPECT_EQ(visited, test::FocusTargets(window));
}

class WindowKeyboardTest : public test::ShownWindowFixture {};

TEST_F(WindowKeyboardTest, TabGoesThroughEachPageInReadingOrderShowingTheFocus) {
  StartShown();
  // A change enables "APPLY", the last control of the window.
  QTest::mouseClick(Page(kBasicTab).CheckBox(1064), Qt::LeftButton);
  ASSERT_TRUE(Enabled(kApplyButton));
  for (int tab : {kBasicTab, kAdvancedTab, kButtonMappingTab, kPowerTab, kPairingTab}) {
    SCOPED_TRACE(Tabs()->tabText(tab).toStdString());
    ShowPage(tab);
    Window().Control(kFactoryResetButton)->setFocus(Qt::TabFocusReason);
    ExpectSensibleTabOrder(Window());
  }
}

TEST_F(WindowKeyboardTest, TabGoesThroughBothPopUpsInReadingOrderShowingTheFocus) {
  StartShown();
  RunPopup({"KEYBOARD KEY"}, [](CDialog& popup) {
    EXPECT_EQ(QApplication::focusWidget(), popup.CheckBox(1075)) << "SHIFT has the focus first";
    ExpectSensibleTabOrder(*popup.window());
  });
  RunPopup({"CPI", "FIXED CPI"}, [](CDialog& popup) {
    popup.CheckBox(1063)->setFocus(Qt::TabFocusReason);
    ExpectSensibleTabOrder(*popup.window());
  });
}

}  // namespace
}  // namespace k5w
