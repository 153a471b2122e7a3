/*
 * Runs the key dialog modally, plays key presses and clicks into it, and checks its label, its
 * result and the globals that carry the chosen key out. Each test hands Run a lambda of steps that
 * executes inside DoModal: checks in the lambda see the open dialog, checks after Run see what
 * outlasts it. Keys go to the dialog's native window rather than to a widget, so they pass through
 * focus handling as real input does. The last test runs the same fixture on a dialog whose capture
 * fails.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <memory>

#include "key_capture.h"
#include "keyboard_key_dialog.h"
#include "message_box.h"
#include "qt_print.h"

namespace k5w {
namespace {

// Control IDs for looking up the label, the boxes and the OK button. kOk names the button, while
// kIdOk is what DoModal returns.
constexpr int kKeyName = 1074;
constexpr int kShift = 1075;
constexpr int kCtrl = 1076;
constexpr int kWin = 1077;
constexpr int kAlt = 1078;
constexpr int kOk = 1039;

constexpr quint32 kShiftL = 0xFFE1;  // X keysyms, as xcb and Wayland report them
constexpr quint32 kLetterA = 0x61;

// The dialog with a key capture that cannot be set up.
class CKeyboardWithoutCapture : public CKeyboard {
 protected:
  // Null is how the dialog learns that the capture failed.
  std::unique_ptr<KeyCapture> StartKeyCapture() override { return nullptr; }
};

template <typename Dialog>
class KeyboardDialogTestBase : public testing::Test {
 protected:
  // dialog_ is already constructed when this body runs, so the leftovers can only be cleared by
  // running the dialog, not by its constructor.
  KeyboardDialogTestBase() {
    g_keyText = "stale";
    g_keyModifiers = 0x55;
    g_capturedVk = 0x41;
  }

  // Runs the dialog modally with the user's steps; a run the steps leave open ends as Cancel.
  int Run(const std::function<void()>& steps) {
    // Queued before DoModal blocks, so the steps run from the dialog's own event loop.
    QTimer::singleShot(0, [this, steps] {
      ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_.window()));
      steps();
      if (dialog_.isVisible()) dialog_.EndDialog(kIdCancel);
    });
    return dialog_.DoModal();
  }

  // A key event as the window system delivers it: to the dialog's window, with the keysym.
  void Key(QEvent::Type type, int key, quint32 keysym, Qt::KeyboardModifiers modifiers = {}) {
    QKeyEvent event(type, key, modifiers, 0, keysym, 0);
    // Delivered synchronously, so the label can be checked right after. The native window exists
    // only once the dialog is shown, which limits Key and Click to the steps.
    QCoreApplication::sendEvent(dialog_.window()->windowHandle(), &event);
  }
  // Sends a press and a release without a keysym. That is enough for most keys, but Qt::Key_Shift
  // alone cannot tell left from right, hence Key.
  void Click(Qt::Key key) { QTest::keyClick(dialog_.window()->windowHandle(), key); }

  // A click toggles, so ticking the same box twice clears it again.
  void Tick(int boxId) { QTest::mouseClick(dialog_.CheckBox(boxId), Qt::LeftButton); }
  void ClickOk() { QTest::mouseClick(dialog_.Button(kOk), Qt::LeftButton); }
  QString Shown() const { return dialog_.Label(kKeyName)->text(); }

  Dialog dialog_;
};

using KeyboardDialogTest = KeyboardDialogTestBase<CKeyboard>;

TEST_F(KeyboardDialogTest, TheLastKeyEventWinsReleasesIncluded) {
  EXPECT_EQ(Run([this] {
              EXPECT_EQ(g_capturedVk, 0);
              EXPECT_EQ(Shown(), "");
              Key(QEvent::KeyPress, Qt::Key_Shift, kShiftL);
              Key(QEvent::KeyPress, Qt::Key_A, kLetterA, Qt::ShiftModifier);
              EXPECT_EQ(Shown(), "A");
              Key(QEvent::KeyRelease, Qt::Key_A, kLetterA, Qt::ShiftModifier);
              // The Shift release comes last and replaces the "A" shown before, both in the label
              // and in the code.
              Key(QEvent::KeyRelease, Qt::Key_Shift, kShiftL, Qt::ShiftModifier);
              EXPECT_EQ(Shown(), "Left SHIFT");
              ClickOk();
            }),
            kIdOk);
  EXPECT_EQ(g_keyText, "Left SHIFT");
  EXPECT_EQ(g_keyModifiers, 0);  // modifiers come from the boxes, not from pressed keys
  EXPECT_EQ(g_capturedVk, 0xA0);
}

TEST_F(KeyboardDialogTest, AKeyWithoutANameShowsNothingButKeepsItsCode) {
  Run([this] {
    // Puts a name in the label first, so the empty text below proves that the nameless key cleared
    // it.
    Click(Qt::Key_B);
    Click(Qt::Key_VolumeMute);
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(g_keyText, "");
    EXPECT_EQ(g_capturedVk, 0xAD);
  });
}

TEST_F(KeyboardDialogTest, EscapeIsCapturedAndThenCancels) {
  EXPECT_EQ(Run([this] { Click(Qt::Key_Escape); }), kIdCancel);
  // dialog_ belongs to the fixture, so its label can still be read after the run. Cancelling keeps
  // the captured code.
  EXPECT_EQ(Shown(), "ESC");
  EXPECT_EQ(g_capturedVk, 0x1B);
}

TEST_F(KeyboardDialogTest, TabEnterAndSpaceAreCapturedAndStillActOnTheDialog) {
  Run([this] {
    // Tab has to move the focus from here to the Ctrl box, which Space then ticks.
    EXPECT_EQ(dialog_.focusWidget(), dialog_.CheckBox(kShift));
    Click(Qt::Key_Tab);
    EXPECT_EQ(Shown(), "TAB");
    EXPECT_EQ(dialog_.focusWidget(), dialog_.CheckBox(kCtrl));

    Click(Qt::Key_Space);
    EXPECT_EQ(Shown(), "SPACE");
    EXPECT_TRUE(dialog_.CheckBox(kCtrl)->isChecked());

    Click(Qt::Key_Return);
    EXPECT_EQ(Shown(), "ENTER");
    // Enter is captured without closing the dialog.
    EXPECT_TRUE(dialog_.isVisible());
  });
}

TEST_F(KeyboardDialogTest, OkWithNothingChosenGivesAnEmptyText) {
  EXPECT_EQ(Run([this] { ClickOk(); }), kIdOk);
  EXPECT_EQ(g_keyText, "");
  EXPECT_EQ(g_keyModifiers, 0);
  EXPECT_EQ(g_capturedVk, 0);
}

TEST_F(KeyboardDialogTest, TickedBoxesWithoutAKeyGiveTheirPrefixes) {
  EXPECT_EQ(Run([this] {
              // Ticked in the opposite order to the expected text, which follows a fixed order and
              // not the clicks.
              Tick(kCtrl);
              Tick(kShift);
              ClickOk();
            }),
            kIdOk);
  EXPECT_EQ(g_keyText, "Shift+CTRL+");
  // Shift alone gives 0x02 in the last test, so Ctrl adds 0x01; Win and Alt together make up the
  // rest of 0x0F in the next one.
  EXPECT_EQ(g_keyModifiers, 0x03);
  EXPECT_EQ(g_capturedVk, 0);
}

TEST_F(KeyboardDialogTest, AllFourBoxesComeInTheirOrderBeforeTheKey) {
  EXPECT_EQ(Run([this] {
              for (int box : {kAlt, kWin, kCtrl, kShift}) Tick(box);
              Key(QEvent::KeyPress, Qt::Key_A, kLetterA);
              Key(QEvent::KeyRelease, Qt::Key_A, kLetterA);
              ClickOk();
            }),
            kIdOk);
  EXPECT_EQ(g_keyText, "Shift+CTRL+Win+Alt+A");
  EXPECT_EQ(g_keyModifiers, 0x0F);
  EXPECT_EQ(g_capturedVk, 0x41);
}

TEST_F(KeyboardDialogTest, CaptureEndsWithTheDialog) {
  Run([this] { ClickOk(); });
  QWidget other;
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  // A capture still running would take this B and change both the code and the label from their
  // empty state.
  QTest::keyClick(other.windowHandle(), Qt::Key_B);
  EXPECT_EQ(g_capturedVk, 0);
  EXPECT_EQ(Shown(), "");
}

using KeyboardDialogWithoutCaptureTest = KeyboardDialogTestBase<CKeyboardWithoutCapture>;

TEST_F(KeyboardDialogWithoutCaptureTest, SaysSoAndStaysUsableForTheBoxes) {
  // Has to exist before the run, because the failure message appears while the dialog is starting.
  const auto recorder = MessageBoxSeam::Record();
  EXPECT_EQ(Run([this] {
              Tick(kShift);
              // Without a capture the key reaches neither label nor code, so the text ends at the
              // prefix "Shift+".
              Click(Qt::Key_A);
              EXPECT_EQ(Shown(), "");
              ClickOk();
            }),
            kIdOk);
  EXPECT_EQ(recorder.Texts(), QStringList({"hook failed."}));
  EXPECT_EQ(g_keyText, "Shift+");
  EXPECT_EQ(g_keyModifiers, 0x02);
  EXPECT_EQ(g_capturedVk, 0);
}

}  // namespace
}  // namespace k5w
