#include "settings_written_listener.h"

#include <QDBusConnection>

#include "session_bus_names.h"

namespace k5w {

SettingsWrittenListener::SettingsWrittenListener(QObject* parent) : QObject(parent) {
  QDBusConnection::sessionBus().connect(
      QString(), QString::fromUtf8(kBusObjectPath), QString::fromUtf8(kChangesInterface),
      QString::fromUtf8(kSettingsWritten), this, SLOT(OnAnnouncement(QString)));
}

// Whatever the command was, the mouse is read as a whole.
void SettingsWrittenListener::OnAnnouncement(const QString&) {
  emit settingsWritten();
}

}  // namespace k5w
