#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <QTest>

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

}  // namespace k5w::test
