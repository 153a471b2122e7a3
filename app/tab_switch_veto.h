#pragma once

#include <QObject>

#include <functional>

class QTabBar;
class QTabWidget;

namespace k5w {

// Refuses the user's attempts to select another tab while allowed() is false. Qt's tab bar
// selects a tab first and tells afterwards, with no chance to refuse, so the attempts themselves
// (a click, a selecting key, the wheel) are held back before the tab bar or the tab widget sees
// them. Selecting a tab by program is never refused.
class TabSwitchVeto final : public QObject {
 public:
  TabSwitchVeto(QTabWidget& tabs, std::function<bool()> allowed);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Kept as addresses, compared only: events still arrive while the tab widget is being
  // destroyed, when it may no longer be called.
  const QObject* m_tabs;
  const QObject* m_tabBar;
  std::function<bool()> m_allowed;
};

}  // namespace k5w
