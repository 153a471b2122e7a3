/*
 * Drives CFixedCPI with simulated mouse and keyboard input and checks its boxes, its sliders and
 * the two globals that receive the result. Each test hands its steps to Run, which queues them on
 * a timer and then enters the modal loop, so they execute while the dialog is open. One slider
 * position stands for 50 CPI, from 1 (50) to 520 (26000). While the X/Y check box is unticked,
 * both axes are expected to carry the same value.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <functional>

#include "fixed_cpi_dialog.h"
#include "qt_print.h"

namespace k5w {
namespace {

// Ids for the dialog's Edit, Slider, CheckBox and Button lookups; they have to match the ids the
// dialog gives its controls.
constexpr int kXyMode = 1063;
constexpr int kXSlider = 1077;
constexpr int kXBox = 1078;
constexpr int kYBox = 1079;
constexpr int kYSlider = 1080;
constexpr int kOk = 1039;

class FixedCpiDialogTest : public testing::Test {
 protected:
  // -1 lies outside the 50 to 26000 range, so a test can tell that a cancelled run left the
  // globals untouched.
  FixedCpiDialogTest() { g_fixedCpiX = g_fixedCpiY = -1; }

  // Runs the dialog modally with the user's steps; a run the steps leave open ends as Cancel.
  int Run(const std::function<void()>& steps) {
    // This has to be queued before DoModal, which blocks: the timer fires once the modal event
    // loop is running.
    QTimer::singleShot(0, [this, steps] {
      ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_.window()));
      steps();
      // Steps that ended with OK or Escape have already closed the dialog; for the others DoModal
      // would keep waiting.
      if (dialog_.isVisible()) dialog_.EndDialog(kIdCancel);
    });
    return dialog_.DoModal();
  }

  // Selecting everything first makes the keys replace the old text. The focus stays in the box, so
  // the text is not yet committed.
  void Type(int boxId, const QString& text) {
    QLineEdit& box = *dialog_.Edit(boxId);
    box.setFocus(Qt::TabFocusReason);
    box.selectAll();
    QTest::keyClicks(&box, text);
  }

  // Typed text is committed when the box loses the focus.
  void TypeAndLeave(int boxId, const QString& text) {
    Type(boxId, text);
    QTest::keyClick(dialog_.Edit(boxId), Qt::Key_Tab);
  }

  void ClickOk() { QTest::mouseClick(dialog_.Button(kOk), Qt::LeftButton); }

  QString Text(int boxId) const { return dialog_.Edit(boxId)->text(); }
  int Position(int sliderId) const { return dialog_.Slider(sliderId)->value(); }

  CFixedCPI dialog_;
};

TEST_F(FixedCpiDialogTest, OpensLinkedAt400AndAgainAfterAnOkAt800) {
  // The second run reuses the same dialog object after an OK at 800 and must open at 400 again,
  // slider position 8 (8 * 50), so no value carries over.
  for (int run = 0; run < 2; ++run) {
    EXPECT_EQ(Run([this] {
                EXPECT_EQ(Text(kXBox), "400");
                EXPECT_EQ(Text(kYBox), "400");
                EXPECT_EQ(Position(kXSlider), 8);
                EXPECT_EQ(Position(kYSlider), 8);
                EXPECT_EQ(dialog_.Slider(kXSlider)->minimum(), 1);
                EXPECT_EQ(dialog_.Slider(kXSlider)->maximum(), 520);
                EXPECT_FALSE(dialog_.CheckBox(kXyMode)->isChecked());
                TypeAndLeave(kXBox, "800");
                ClickOk();
              }),
              kIdOk);
    EXPECT_EQ(g_fixedCpiX, 800);
    EXPECT_EQ(g_fixedCpiY, 800);
  }
}

TEST_F(FixedCpiDialogTest, ClickingOkCommitsTheBoxBeingTyped) {
  EXPECT_EQ(Run([this] {
              // The text is still uncommitted when OK is clicked, so the commit has to come before
              // the results are handed over. 12345 / 50 is 246.9, which rounds to 247 steps, or
              // 12350.
              Type(kXBox, "12345");
              ClickOk();
            }),
            kIdOk);
  EXPECT_EQ(g_fixedCpiX, 12350);
  EXPECT_EQ(g_fixedCpiY, 12350);
}

TEST_F(FixedCpiDialogTest, LeavingABoxRoundsItAndLinkedModeCopiesIt) {
  struct Case {
    QString typed;
    QString shown;
    int position;
  };
  // Values are expected to be held to 50..26000 and rounded to the nearest 50, halves upwards: 74
  // is 1.48 steps and gives 1 (50), 75 is 1.5 and gives 2 (100), 1625 is 32.5 and gives 33 (1650).
  // Empty text ends at the minimum, as 0 does.
  const Case cases[] = {{"0", "50", 1},          {"", "50", 1},       {"99999", "26000", 520},
                        {"26024", "26000", 520}, {"74", "50", 1},     {"75", "100", 2},
                        {"1625", "1650", 33},    {"1624", "1600", 32}};
  Run([&] {
    for (const Case& c : cases) {
      TypeAndLeave(kXBox, c.typed);
      EXPECT_EQ(Text(kXBox), c.shown) << c.typed.toStdString();
      EXPECT_EQ(Position(kXSlider), c.position) << c.typed.toStdString();
      EXPECT_EQ(Text(kYBox), c.shown) << c.typed.toStdString();
      EXPECT_EQ(Position(kYSlider), c.position) << c.typed.toStdString();
    }
  });
}

TEST_F(FixedCpiDialogTest, EnterAndABackgroundClickCommitAndLeaveTheDialogOpen) {
  bool openAfterEnter = false;
  EXPECT_EQ(Run([&] {
              Type(kXBox, "1625");
              QTest::keyClick(dialog_.Edit(kXBox), Qt::Key_Return);
              // Noted at once, because Run closes a dialog that is still open after the steps.
              openAfterEnter = dialog_.isVisible();
              EXPECT_EQ(Text(kXBox), "1650");
              EXPECT_EQ(Position(kXSlider), 33);
              EXPECT_EQ(Text(kYBox), "1650");

              Type(kYBox, "75");
              // The point (3, 3) is meant to hit the dialog's background. The Y box has the focus
              // afterwards, unlike after a Tab, yet its text must be committed. X has to follow,
              // so linking works from Y to X as well.
              QTest::mouseClick(&dialog_, Qt::LeftButton, {}, QPoint(3, 3));
              EXPECT_TRUE(dialog_.Edit(kYBox)->hasFocus());
              EXPECT_EQ(Text(kYBox), "100");
              EXPECT_EQ(Text(kXBox), "100");
              EXPECT_EQ(Position(kXSlider), 2);
            }),
            kIdCancel);
  EXPECT_TRUE(openAfterEnter);
  EXPECT_EQ(g_fixedCpiX, -1);  // Cancel hands nothing over
}

TEST_F(FixedCpiDialogTest, LinkedSlidersMoveTogetherBetween50And26000) {
  EXPECT_EQ(Run([this] {
              QSlider& x = *dialog_.Slider(kXSlider);
              x.setFocus();
              QTest::keyClick(&x, Qt::Key_End);
              EXPECT_EQ(Text(kXBox), "26000");
              EXPECT_EQ(Text(kYBox), "26000");
              EXPECT_EQ(Position(kYSlider), 520);
              QTest::keyClick(&x, Qt::Key_Home);
              EXPECT_EQ(Text(kYBox), "50");
              // One step up from Home is position 2, which makes 100 CPI on both axes.
              QTest::keyClick(&x, Qt::Key_Right);
              ClickOk();
            }),
            kIdOk);
  EXPECT_EQ(g_fixedCpiX, 100);
  EXPECT_EQ(g_fixedCpiY, 100);
}

TEST_F(FixedCpiDialogTest, TickedTheYSliderMovesAlone) {
  EXPECT_EQ(Run([this] {
              QTest::mouseClick(dialog_.CheckBox(kXyMode), Qt::LeftButton);
              QSlider& y = *dialog_.Slider(kYSlider);
              y.setFocus();
              // 24 key presses take Y from its opening position 8 to 32, and 32 * 50 is 1600.
              for (int step = 8; step < 32; ++step) QTest::keyClick(&y, Qt::Key_Right);
              EXPECT_EQ(Text(kYBox), "1600");
              EXPECT_EQ(Text(kXBox), "400");
              EXPECT_EQ(Position(kXSlider), 8);
              ClickOk();
            }),
            kIdOk);
  EXPECT_EQ(g_fixedCpiX, 400);
  EXPECT_EQ(g_fixedCpiY, 1600);
}

TEST_F(FixedCpiDialogTest, UntickingCopiesXOntoY) {
  EXPECT_EQ(Run([this] {
              QTest::mouseClick(dialog_.CheckBox(kXyMode), Qt::LeftButton);
              TypeAndLeave(kXBox, "800");
              TypeAndLeave(kYBox, "1600");
              EXPECT_EQ(Text(kXBox), "800");  // independent: Y did not follow
              // Linking again takes X as the source: Y drops from 1600 to 800, position 16, and X
              // keeps its value.
              QTest::mouseClick(dialog_.CheckBox(kXyMode), Qt::LeftButton);
              EXPECT_EQ(Text(kYBox), "800");
              EXPECT_EQ(Position(kYSlider), 16);
              EXPECT_EQ(Text(kXBox), "800");
              ClickOk();
            }),
            kIdOk);
  EXPECT_EQ(g_fixedCpiX, 800);
  EXPECT_EQ(g_fixedCpiY, 800);
}

TEST_F(FixedCpiDialogTest, EscapeAndTheCloseBoxCancelWithoutResults) {
  EXPECT_EQ(Run([this] {
              // The 800 is committed to the box before Escape, yet the globals must stay at -1: a
              // commit alone hands nothing over.
              TypeAndLeave(kXBox, "800");
              QTest::keyClick(dialog_.Edit(kXBox), Qt::Key_Escape);
            }),
            kIdCancel);
  EXPECT_EQ(Run([this] {
              TypeAndLeave(kXBox, "800");
              dialog_.window()->close();
            }),
            kIdCancel);
  EXPECT_EQ(g_fixedCpiX, -1);
  EXPECT_EQ(g_fixedCpiY, -1);
}

}  // namespace
}  // namespace k5w
