/*
 * Checks both ways a message box call can end: in a real modal box, and in a recorder that takes
 * its text instead. A zero timer set up before the call closes the real box from inside its own
 * event loop, so the test doesn't block on it. The same timer object shows that no box was seen
 * while recording.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "message_box.h"
#include "qt_print.h"

namespace k5w {
namespace {

// Closes whatever box is open once the event loop runs, noting what it showed.
struct BoxCloser {
  BoxCloser() {
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // With no message box active, the fields keep their initial values, so shown stays false.
      if (box == nullptr) return;
      shown = true;
      caption = box->windowTitle();
      text = box->text();
      buttons = box->buttons().size();
      box->accept();
    });
    timer.start(0);
  }

  QTimer timer;
  bool shown = false;
  QString caption;
  QString text;
  qsizetype buttons = 0;
};

TEST(MessageBoxTest, ShowsAnOkBoxCaptionedWithTheExecutableName) {
  BoxCloser closer;
  ShowMessageBox(nullptr, "hook failed.");
  EXPECT_TRUE(closer.shown);
  EXPECT_EQ(closer.caption, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
  EXPECT_EQ(closer.caption, "message_box_test");
  EXPECT_EQ(closer.text, "hook failed.");
  EXPECT_EQ(closer.buttons, 1);
}

TEST(MessageBoxTest, RecorderAnswersAtOnceAndKeepsTheTextsInOrder) {
  BoxCloser closer;
  {
    const auto recorder = MessageBoxSeam::Record();
    ShowMessageBox(nullptr, "first");
    {
      // The inner recorder takes over until its scope ends; then "second" goes to the outer one
      // again.
      const auto inner = MessageBoxSeam::Record();
      ShowMessageBox(nullptr, "inner");
      EXPECT_EQ(inner.Texts(), QStringList({"inner"}));
    }
    ShowMessageBox(nullptr, "second");
    EXPECT_EQ(recorder.Texts(), QStringList({"first", "second"}));
  }
  EXPECT_FALSE(closer.shown);
}

}  // namespace
}  // namespace k5w
