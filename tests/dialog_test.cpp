/*
 * Tests CDialog on real Qt widgets built from the templates: which actions of the user or the
 * program reach its handlers, how keys pass through nested pages, and how a modal run ends.
 * ProbeDialog overrides the handlers and appends a line to a list for each call, and the tests
 * compare that list, order included. Tests that depend on focus first call ShowActive, which also
 * empties the log. Modal tests queue their steps with WhileModal before DoModal, because DoModal
 * does not return until the dialog has ended.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>

#include "dialog.h"
#include "dialog_templates.h"
#include "message_box.h"
#include "qt_print.h"
#include "skin_static.h"

namespace k5w {
namespace {

// Logs every notification as "<what> <id>" into a log that nested dialogs can share.
class ProbeDialog : public CDialog {
 public:
  // The log is kept by reference and must outlive the dialog. The name is put straight in front of
  // each entry, so it brings its own space, as in "outer ".
  ProbeDialog(const DialogTemplate& t, QStringList& log, QString name = {})
      : CDialog(t), m_log(log), m_name(std::move(name)) {}

  // By default keys are neither logged nor consumed and no data is exchanged; a test sets just the
  // hooks it needs.
  bool logKeys = false;
  std::function<bool(QKeyEvent&)> consumeKey = [](QKeyEvent&) { return false; };
  std::function<void(CDataExchange&)> exchange = [](CDataExchange&) {};
  QPoint lastClick;

 protected:
  void DoDataExchange(CDataExchange& dx) override { exchange(dx); }
  void OnEditChange(int id) override { Log("change", id); }
  void OnEditSetFocus(int id) override { Log("setfocus", id); }
  void OnEditKillFocus(int id) override { Log("killfocus", id); }
  void OnClicked(int id) override { Log("clicked", id); }
  void OnSelChange(int id) override { Log("sel", id); }
  void OnHScroll(int id) override { Log("hscroll", id); }
  void OnLButtonDown(const QPoint& pos) override {
    lastClick = pos;
    m_log << m_name + "lbutton";
  }
  bool PreTranslateKey(QKeyEvent& event) override {
    // Logged before consumeKey decides, so a consumed key leaves an entry too.
    if (logKeys) m_log << m_name + "key " + QKeySequence(event.key()).toString();
    return consumeKey(event);
  }

 private:
  void Log(const char* what, int id) { m_log << m_name + what + " " + QString::number(id); }

  QStringList& m_log;
  QString m_name;
};

class DialogTest : public testing::Test {
 protected:
  // Shows the window as the active one; the notifications of showing it are not logged.
  void ShowActive(QWidget& window) {
    window.show();
    window.activateWindow();
    QCoreApplication::processEvents();
    // Qt gives keyboard focus only inside the active window, so the focus tests depend on this. A
    // failure leaves only this helper, not the test that called it.
    ASSERT_TRUE(window.isActiveWindow());
    log.clear();
  }

  // Declared before dialog, which refers to it: members are destroyed in reverse order, so the log
  // still exists while the dialog goes away.
  QStringList log;
  ProbeDialog dialog{Template150(), log};
};

TEST_F(DialogTest, BuildsEveryControlAsItsKindWithItsTextAndItems) {
  QStringList unused;
  const ProbeDialog basic(Template135(), unused);
  EXPECT_EQ(basic.CheckBox(1063)->text(), "X/Y Settings");
  EXPECT_NE(basic.Slider(1029), nullptr);
  EXPECT_NE(basic.Edit(1020), nullptr);
  EXPECT_EQ(basic.Edit(1029), nullptr);  // a slider is no edit box
  EXPECT_EQ(basic.Combo(1019)->count(), 4);
  EXPECT_EQ(basic.Combo(1019)->itemText(3), "4");
  // QComboBox selects its first entry by itself when it is filled, so -1 shows that the dialog
  // removed that selection.
  EXPECT_EQ(basic.Combo(1019)->currentIndex(), -1);
  // isVisibleTo tells whether the control would show if the dialog did. The dialog is never shown
  // here, so isVisible would be false for all controls.
  EXPECT_FALSE(basic.Button(1061)->isVisibleTo(&basic));
  EXPECT_TRUE(basic.Edit(1020)->isVisibleTo(&basic));
  ASSERT_NE(basic.ColourLabel(1039), nullptr);
  EXPECT_EQ(basic.ColourLabel(1039)->m_backColor, QColor(240, 240, 240));
  bool colonLabel = false;
  // This label has no ID, so it is searched for by its text among all labels.
  for (const QLabel* label : basic.findChildren<QLabel*>()) {
    colonLabel = colonLabel || label->text() == QString::fromUtf16(u"CPI Levels\uFF1A");
  }
  EXPECT_TRUE(colonLabel);

  const ProbeDialog power(Template161(), unused);
  EXPECT_EQ(power.Combo(1073)->itemText(0), "Corded Gaming Mode ");
  const ProbeDialog main(Template102(), unused);
  EXPECT_NE(main.Tab(1060), nullptr);
  EXPECT_EQ(main.Button(1043)->text(), "APPLY");
}

// Edit boxes report changes made by the program as well, unlike the check boxes, lists and sliders
// tested below.
TEST_F(DialogTest, EditChangeNotifiesForProgramAndUserChanges) {
  QLineEdit& box = *dialog.Edit(1078);
  box.setText("12");
  QTest::keyClicks(&box, "3");
  EXPECT_EQ(log, QStringList({"change 1078", "change 1078"}));
  box.setText("123");  // the same text is no change
  EXPECT_EQ(log.size(), 2);
}

TEST_F(DialogTest, EditFocusGainAndLossNotify) {
  ShowActive(dialog);
  dialog.Edit(1078)->setFocus();
  dialog.Edit(1079)->setFocus();
  // The box that loses the focus is told before the one that gains it.
  EXPECT_EQ(log, QStringList({"setfocus 1078", "killfocus 1078", "setfocus 1079"}));
}

TEST_F(DialogTest, DigitsOnlyBoxRefusesNonDigitsTypedOrPasted) {
  QLineEdit& box = *dialog.Edit(1078);
  QTest::keyClicks(&box, "4x2");
  EXPECT_EQ(box.text(), "42");
  QGuiApplication::clipboard()->setText("12ab");
  box.paste();
  // Typing drops only the wrong character, but a paste with any non-digit is refused as a whole:
  // "12ab" does not leave "4212".
  EXPECT_EQ(box.text(), "42");
  QGuiApplication::clipboard()->setText("7");
  box.paste();
  EXPECT_EQ(box.text(), "427");
}

TEST_F(DialogTest, ClicksNotifyOnlyWhenTheUserClicks) {
  ShowActive(dialog);
  // Checking the box from code must leave no entry. The click after it then unchecks the box and
  // accounts for the single "clicked 1063".
  dialog.CheckBox(1063)->setChecked(true);
  QTest::mouseClick(dialog.CheckBox(1063), Qt::LeftButton);
  dialog.Button(1039)->setFocus();
  QTest::keyClick(dialog.Button(1039), Qt::Key_Space);
  EXPECT_EQ(log, QStringList({"clicked 1063", "clicked 1039"}));
  EXPECT_FALSE(dialog.CheckBox(1063)->isChecked());  // the box toggles itself
}

TEST_F(DialogTest, ListSelectionNotifiesOnlyForTheUsersPick) {
  ProbeDialog basic(Template135(), log);
  ShowActive(basic);
  QComboBox& list = *basic.Combo(1019);
  // Moves the selection from -1 to 0 without a notification, so that the Down key has a step from
  // 0 to 1 to make.
  list.setCurrentIndex(0);
  EXPECT_TRUE(log.isEmpty());
  list.setFocus();
  QTest::keyClick(&list, Qt::Key_Down);
  EXPECT_EQ(list.currentIndex(), 1);
  EXPECT_EQ(log, QStringList({"sel 1019"}));
}

TEST_F(DialogTest, SliderNotifiesUserMovesButNotSetValue) {
  ShowActive(dialog);
  QSlider& slider = *dialog.Slider(1077);
  // Must come before setValue: the default range of a QSlider ends at 99, so 520 would be cut
  // down.
  slider.setRange(1, 520);
  slider.setValue(8);
  EXPECT_TRUE(log.isEmpty());
  slider.setFocus();
  QTest::keyClick(&slider, Qt::Key_Right);
  EXPECT_EQ(slider.value(), 9);
  EXPECT_EQ(log, QStringList({"hscroll 1077"}));

  slider.setValue(520);
  QTest::keyClick(&slider, Qt::Key_Right);  // already at the end: nothing moves
  EXPECT_EQ(log.size(), 1);

  slider.setValue(1);
  // Clicks two pixels from the right end. Only that the value grew is checked, not by how much,
  // together with exactly one more notification.
  QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(slider.width() - 2, slider.height() / 2));
  EXPECT_GT(slider.value(), 1);
  EXPECT_EQ(log, QStringList({"hscroll 1077", "hscroll 1077"}));
}

TEST_F(DialogTest, BackgroundClickNotifiesOnTheSurfaceAndLabelsButNotInputControls) {
  ShowActive(dialog);
  QTest::mouseClick(&dialog, Qt::LeftButton, {}, QPoint(3, 4));
  EXPECT_EQ(dialog.lastClick, QPoint(3, 4));
  QLabel& label = *dialog.Label(1044);
  QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(1, 1));
  // The click is made in the label's coordinates but reported in the dialog's, so the label's
  // position is added.
  EXPECT_EQ(dialog.lastClick, label.pos() + QPoint(1, 1));
  EXPECT_EQ(log, QStringList({"lbutton", "lbutton"}));

  QTest::mouseClick(dialog.Edit(1078), Qt::LeftButton);
  QTest::mouseClick(dialog.Slider(1077), Qt::LeftButton);
  QTest::mouseClick(dialog.CheckBox(1063), Qt::LeftButton);
  // The clicks on the controls add entries of their own, so only the "lbutton" lines are counted;
  // the two are those from above.
  EXPECT_EQ(log.count("lbutton"), 2);
}

TEST_F(DialogTest, BackgroundClickOnAPageStaysWithThePage) {
  ProbeDialog outer(Template159(), log, "outer ");
  ProbeDialog page(Template150(), log, "page ");
  page.Create(&outer);
  page.show();
  ShowActive(outer);
  QTest::mouseClick(page.Label(1044), Qt::LeftButton);
  // Both dialogs write to the same log, so a click passed on to the outer dialog would show as
  // "outer lbutton".
  EXPECT_EQ(log, QStringList({"page lbutton"}));
}

TEST_F(DialogTest, PreTranslateKeySeesKeysBeforeTheControlAndCanConsumeThem) {
  ShowActive(dialog);
  dialog.logKeys = true;
  dialog.consumeKey = [](QKeyEvent& event) { return event.key() == Qt::Key_5; };
  QLineEdit& box = *dialog.Edit(1078);
  box.setFocus();
  // Giving the box the focus has logged a "setfocus" entry, which is removed here.
  log.clear();
  QTest::keyClicks(&box, "56");
  EXPECT_EQ(box.text(), "6");
  // The 5 is logged but never reaches the box, so it causes no change. The 6 is seen as a key
  // first and changes the text afterwards.
  EXPECT_EQ(log, QStringList({"key 5", "key 6", "change 1078"}));
}

// A page inside another dialog: its own filter first, then the enclosing dialog's.
TEST_F(DialogTest, PreTranslateKeyWalksFromThePageOutward) {
  ProbeDialog outer(Template159(), log, "outer ");
  ProbeDialog page(Template150(), log, "page ");
  page.Create(&outer);
  page.show();
  outer.logKeys = page.logKeys = true;
  ShowActive(outer);
  QLineEdit& box = *page.Edit(1078);
  box.setFocus();
  log.clear();
  QTest::keyClicks(&box, "7");
  QTest::keyClick(&box, Qt::Key_Return);  // the box passes it on to the page, but once seen
  EXPECT_EQ(log, QStringList({"page key 7", "outer key 7", "page change 1078", "page key Return",
                              "outer key Return"}));

  log.clear();
  page.consumeKey = [](QKeyEvent&) { return true; };
  QTest::keyClicks(&box, "8");
  // A key consumed by the page reaches neither the outer dialog's filter nor the box, so there is
  // no "page change" entry either.
  EXPECT_EQ(log, QStringList({"page key 8"}));
}

TEST_F(DialogTest, EnterAndEscapeLeaveAPageAloneAndEnterClicksTheFocusedButton) {
  // The host is a plain widget, so the page is the only dialog that could react to Enter or
  // Escape.
  QWidget host;
  ProbeDialog page(Template150(), log);
  page.Create(&host);
  page.show();
  ShowActive(host);
  page.Edit(1078)->setFocus();
  QTest::keyClick(page.Edit(1078), Qt::Key_Return);
  QTest::keyClick(page.Edit(1078), Qt::Key_Escape);
  EXPECT_TRUE(page.isVisible());
  EXPECT_TRUE(host.isVisible());
  EXPECT_EQ(log.filter("clicked").size(), 0);
  page.Button(1039)->setFocus();
  QTest::keyClick(page.Button(1039), Qt::Key_Return);
  EXPECT_EQ(log.filter("clicked"), QStringList({"clicked 1039"}));
}

// Runs steps once the modal loop has started.
void WhileModal(std::function<void()> steps) {
  QTimer::singleShot(0, std::move(steps));
}

TEST_F(DialogTest, ModalRunEndsWithCancelOnEscapeAndOnTheCloseBox) {
  WhileModal([&] {
    dialog.Edit(1078)->setFocus();
    QTest::keyClick(dialog.Edit(1078), Qt::Key_Escape);
  });
  EXPECT_EQ(dialog.DoModal(), kIdCancel);
  // The dialog's own title stays empty. The caption is on the active modal widget, which the
  // second run reads before closing it.
  EXPECT_EQ(dialog.windowTitle(), "");

  QString caption;
  WhileModal([&] {
    caption = QApplication::activeModalWidget()->windowTitle();
    QApplication::activeModalWidget()->close();
  });
  EXPECT_EQ(dialog.DoModal(), kIdCancel);
  EXPECT_EQ(caption, "FIXED CPI");
}

TEST_F(DialogTest, ModalRunEndsWithOkOnEnterOnlyWhenTheReadBackSucceeds) {
  uint32_t x = 400;
  dialog.exchange = [&x](CDataExchange& dx) { dx.Text(1078, x); };
  // Must be in place before the modal run, since the first Enter brings up a message; its text is
  // then read from recorder.
  const auto recorder = MessageBoxSeam::Record();
  bool openAfterFailedEnter = false;
  WhileModal([&] {
    QLineEdit& box = *dialog.Edit(1078);
    box.setFocus();
    // An empty box gives no number, so the read-back on Enter fails and the dialog stays open.
    // After "77" the second Enter succeeds, and x goes from 400 to 77.
    box.clear();
    QTest::keyClick(&box, Qt::Key_Return);
    // Noted while the loop is still running, because the dialog has ended by the time DoModal
    // returns.
    openAfterFailedEnter = dialog.isVisible();
    QTest::keyClicks(&box, "77");
    QTest::keyClick(&box, Qt::Key_Return);
  });
  EXPECT_EQ(dialog.DoModal(), kIdOk);
  EXPECT_TRUE(openAfterFailedEnter);
  EXPECT_EQ(recorder.Texts(), QStringList({"Enter a positive integer."}));
  EXPECT_EQ(x, 77u);
}

}  // namespace
}  // namespace k5w
