#pragma once

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <functional>
#include <set>

#include "main_window_fixture.h"

namespace k5w::test {

// A widget that hands the focus on to another (the tab widget to its tab bar) is no control of
// its own.
inline bool HandsFocusOn(const QObject* object) {
  const auto* widget = qobject_cast<const QWidget*>(object);
  return widget != nullptr && widget->focusProxy() != nullptr;
}

// The controls of a window that Tab can move the focus to: shown, enabled, taking the focus.
inline std::set<QWidget*> FocusTargets(QWidget& window) {
  std::set<QWidget*> found;
  for (QWidget* w = window.nextInFocusChain(); w != &window; w = w->nextInFocusChain()) {
    if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !HandsFocusOn(w)) {
      found.insert(w);
    }
  }
  return found;
}

// The main window shown over our mouse behind the receiver, where every control of every page
// is enabled, the polling rate list included; each page and both pop-ups as the user opens them.
class ShownWindowFixture : public MainWindowFixture {
 protected:
  static constexpr int kMiddleRowButton = 1040;

  CUpdaterDlg& StartShown() {
    PlugReceiver();
    CUpdaterDlg& window = Start();
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(window.MouseLink(), kMouseLinkOurs);
    return window;
  }

  CDialog& Page(int tab) { return *static_cast<CDialog*>(Tabs()->widget(tab)); }

  void ShowPage(int tab) {
    Tabs()->setCurrentIndex(tab);
    EXPECT_TRUE(Page(tab).isVisible());
  }

  // Picks the item at path in the action menu of the middle row of the Button Mapping page, as
  // the keyboard does, and runs steps in the pop-up the item opens; then cancels the pop-up.
  void RunPopup(const QStringList& path, const std::function<void(CDialog&)>& steps) {
    ShowPage(kButtonMappingTab);
    bool ran = false;
    QTimer::singleShot(0, [&] {
      if (!Pick(path, [&] { RunInPopup(steps, ran); })) CloseMenus();
    });
    QTest::mouseClick(Window().ButtonMappingPage().Button(kMiddleRowButton), Qt::LeftButton);
    EXPECT_TRUE(ran) << path.join(" > ").toStdString() << " opened no pop-up";
  }

 private:
  // Walks the open menu along path; opened runs once the last item has been chosen.
  static bool Pick(const QStringList& path, const std::function<void()>& opened) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    for (const QString& text : path) {
      QAction* item = menu != nullptr ? Item(*menu, text) : nullptr;
      if (item == nullptr) {
        ADD_FAILURE() << "no menu item " << text.toStdString();
        return false;
      }
      menu->setActiveAction(item);
      if (item->menu() == nullptr) {
        QTimer::singleShot(0, opened);
        QTest::keyClick(menu, Qt::Key_Return);
        return true;
      }
      QTest::keyClick(menu, Qt::Key_Right);
      menu = item->menu<QMenu*>();
      if (!QTest::qWaitForWindowExposed(menu)) return false;
    }
    return false;
  }

  static QAction* Item(const QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
      if (action->text() == text) return action;
    }
    return nullptr;
  }

  static void CloseMenus() {
    while (QWidget* menu = QApplication::activePopupWidget()) menu->close();
  }

  static void RunInPopup(const std::function<void(CDialog&)>& steps, bool& ran) {
    auto* frame = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(frame, nullptr);
    auto* popup = frame->findChild<CDialog*>();
    // As a window manager does, the new window becomes the active one.
    frame->activateWindow();
    if (popup != nullptr && QTest::qWaitFor([frame] { return frame->isActiveWindow(); })) {
      steps(*popup);
      ran = true;
    }
    frame->reject();
  }
};

}  // namespace k5w::test
