#include "focus_source.h"

#include <QFileInfo>
#include <QGuiApplication>

#include <algorithm>

namespace k5w {

void FocusChanges::Report(FocusedProgram program) {
  if (last_ == program) return;
  last_ = program;
  if (listener_) listener_(*last_);
}

std::string OwnAppId() {
  QString name = QGuiApplication::desktopFileName();
  if (name.endsWith(QStringLiteral(".desktop"))) name.chop(8);
  if (!name.isEmpty()) return name.toStdString();
  // Without a desktop file name Qt names the windows after the executable, behind the
  // organization's domain reversed when there is one.
  name = QFileInfo(QCoreApplication::applicationFilePath()).baseName();
  QStringList domain =
      QCoreApplication::organizationDomain().split(QLatin1Char('.'), Qt::SkipEmptyParts);
  if (domain.isEmpty()) return name.toStdString();
  std::reverse(domain.begin(), domain.end());
  return (domain.join(QLatin1Char('.')) + QLatin1Char('.') + name).toStdString();
}

}  // namespace k5w
