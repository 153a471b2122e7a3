/*
 * Watches the events of a tab widget and its tab bar, and swallows the ones that would change the
 * tab while the callback says no. One filter object sits on both, and eventFilter chooses the test
 * by the object watched: plain arrows count on the bar alone, Ctrl combinations on the widget.
 */
#include "tab_switch_veto.h"

#include <QKeyEvent>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <array>

namespace k5w {

namespace {
// Keys that move the selection while the tab bar has the focus.
constexpr std::array kTabBarKeys = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,
                                    Qt::Key_Down, Qt::Key_Home,  Qt::Key_End};
// Keys that, with Ctrl, move the selection from anywhere inside the tab widget.
constexpr std::array kTabWidgetKeys = {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_PageUp,
                                       Qt::Key_PageDown};

bool OneOf(const auto& keys, int key) {
  return std::ranges::find(keys, key) != keys.end();
}

bool SelectsOnTabBar(const QEvent& event) {
  switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
      return true;
    case QEvent::KeyPress:
      return OneOf(kTabBarKeys, static_cast<const QKeyEvent&>(event).key());
    default:
      return false;
  }
}

bool SelectsOnTabWidget(const QEvent& event) {
  if (event.type() != QEvent::KeyPress) return false;
  const auto& key = static_cast<const QKeyEvent&>(event);
  // Ctrl is tested as one flag among others, so Ctrl+Shift+Tab, which Qt reports as Key_Backtab,
  // matches too.
  return key.modifiers().testFlag(Qt::ControlModifier) && OneOf(kTabWidgetKeys, key.key());
}
}  // namespace

TabSwitchVeto::TabSwitchVeto(QTabWidget& tabs, std::function<bool()> allowed)
    : QObject(&tabs), m_tabs(&tabs), m_tabBar(tabs.tabBar()), m_allowed(std::move(allowed)) {
  tabs.installEventFilter(this);
  tabs.tabBar()->installEventFilter(this);
}

bool TabSwitchVeto::eventFilter(QObject* watched, QEvent* event) {
  const bool attempt = watched == m_tabBar ? SelectsOnTabBar(*event)
                                           : watched == m_tabs && SelectsOnTabWidget(*event);
  // True ends the event here. The callback runs only for a selecting event; a letter key passes on
  // without asking it.
  return attempt && !m_allowed();
}

}  // namespace k5w
