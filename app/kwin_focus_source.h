#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>

#include "focus_source.h"

namespace k5w {

// The program in front on KDE Plasma's Wayland session, where only a script inside KWin learns
// which window is active. The source loads dist/kwin/k5w-focus.js into KWin over the session bus;
// the script calls Activated on this object, under the window's own bus name, for each window
// activated. Only KWin is believed. Lives on the user-interface thread.
class KWinFocusSource final : public QObject, public FocusSource, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.k5w.config.Focus")

 public:
  // The connection must hold the window's bus name (kBusName), which the script calls.
  KWinFocusSource(const QDBusConnection& connection, QString scriptPath);
  ~KWinFocusSource() override;

  std::string_view Name() const override { return "KWin"; }
  std::optional<std::string> Start(Listener listener) override;

 public slots:
  // appId: KWin's resourceClass of the window activated: the Wayland app id, or the X11
  // WM_CLASS class in lower case.
  Q_SCRIPTABLE void Activated(const QString& appId);

 private:
  std::optional<std::string> LoadScript();
  QDBusMessage CallScripting(const QString& method, const QVariantList& arguments) const;

  QDBusConnection m_connection;
  QString m_scriptPath;
  // KWin's unique name on the bus, the only caller believed; empty while KWin is away.
  QString m_kwin;
  QDBusServiceWatcher m_kwinWatcher;
  bool m_registered = false;
  bool m_loaded = false;
  FocusChanges m_changes;
  QString m_ownAppId;
};

}  // namespace k5w
