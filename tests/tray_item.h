#pragma once

#include <QDBusMessage>
#include <QImage>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace k5w::test {

// An entry of a tray item's menu as the panel reads it.
struct TrayMenuEntry {
  int id = 0;
  QString label;
  bool separator = false;
  bool checkable = false;
  bool checked = false;
  bool radio = false;  // a checkable entry of an exclusive group
  bool enabled = true;
};

// A StatusNotifierItem seen from the panel's side of the session bus: its properties, its menu
// and the user's clicks. Each call handles the events of this thread until the answer is there,
// so the item may live on this thread.
class TrayItem {
 public:
  explicit TrayItem(QString service) : m_service(std::move(service)) {}

  QString ToolTipTitle();
  // The icon's pictures, largest first.
  std::vector<QImage> IconPixmaps();
  // A left click on the icon.
  void Activate();

  // The menu's entries, separators included, after telling the item that it is about to show.
  std::vector<TrayMenuEntry> Menu();
  // Clicks the entry with the label; false when there is none.
  bool Click(const QString& label);

 private:
  QVariant Property(const QString& name);
  QString MenuPath();
  QDBusMessage MenuCall(const QString& method);

  QString m_service;
};

// Sends the call over the session bus and waits for its answer.
QDBusMessage CallAndWait(const QDBusMessage& call);

}  // namespace k5w::test
