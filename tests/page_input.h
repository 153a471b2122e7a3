#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>

#include <vector>

#include "device_globals.h"
#include "message_box.h"
#include "settings_record.h"

namespace k5w::test {

// Replaces a box's text as a user does: click into it, select it all, type over it.
inline void Retype(QLineEdit& box, const QString& text) {
  box.setFocus(Qt::MouseFocusReason);
  box.selectAll();
  if (text.isEmpty()) {
    QTest::keyClick(&box, Qt::Key_Backspace);
  } else {
    QTest::keyClicks(&box, text);
  }
}

// Picks an entry of a drop-down list with the arrow keys, one user choice per step.
inline void Pick(QComboBox& list, int index) {
  list.setFocus(Qt::MouseFocusReason);
  for (int step = 0; step <= list.count() && list.currentIndex() != index; ++step) {
    QTest::keyClick(&list, list.currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
  }
  ASSERT_EQ(list.currentIndex(), index);
}

// A page on a shown, active host, with both records at their defaults as after start-up;
// applyStates records what the page asks of "APPLY".
template <typename Page>
class ShownPage : public testing::Test {
 protected:
  ShownPage() {
    ResetDeviceGlobals();
    SetApplyButtonHandler([this](bool enable) { applyStates.push_back(enable); });
    {
      const auto recorder = MessageBoxSeam::Record();
      page.Create(&host);
      EXPECT_TRUE(recorder.Texts().isEmpty());
    }
    SetDefaultSettings(g_settings);
    SetDefaultSettings(g_appliedSettings);
    host.resize(page.size());
    page.show();
    host.show();
    host.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&host));
    applyStates.clear();
  }
  ~ShownPage() override { ResetDeviceGlobals(); }

  QWidget host;
  Page page;
  std::vector<bool> applyStates;
};

}  // namespace k5w::test
