#pragma once

#include <QObject>
#include <QString>

#include <optional>
#include <string>

#include "resume_watch.h"

class QSocketNotifier;

namespace k5w {

// ResumeWatch in Qt's event loop: resumed() after each wake-up from sleep. Lives on the thread
// that made it; several wake-ups read at once are told once, as one apply serves them all.
class ResumeNotifier final : public QObject {
  Q_OBJECT

 public:
  // The system bus, or the bus at address (for tests).
  explicit ResumeNotifier(const std::optional<std::string>& address = std::nullopt,
                          QObject* parent = nullptr);

  // Why no wake-up will be told; empty while listening.
  QString error() const { return QString::fromStdString(watch_.error()); }

 signals:
  void resumed();

 private:
  void Read();

  ResumeWatch watch_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace k5w
