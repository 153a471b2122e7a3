#pragma once

#include <QObject>
#include <QString>

namespace k5w {

// Hears what other programs announce on the user's session bus after they have written to the
// mouse. Without a session bus it hears nothing, silently.
class SettingsWrittenListener final : public QObject {
  Q_OBJECT

 public:
  explicit SettingsWrittenListener(QObject* parent);

 signals:
  void settingsWritten();

 private slots:
  void OnAnnouncement(const QString& command);
};

}  // namespace k5w
