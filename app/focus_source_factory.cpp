/*
 * Picks the focus source for the session from its environment variables and builds it without
 * starting it. A caller gets either a source or a null pointer with the reason; only the KWin
 * source also needs the path of a script file.
 */
#include "focus_source_factory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "focus_source_choice.h"
#include "kwin_focus_source.h"
#include "wlroots_focus_source.h"
#include "x11_focus_source.h"

namespace k5w {

namespace {
constexpr char kFocusScript[] = "k5w-config/k5w-focus.js";

// Installed beside the program (share/ next to bin/, which the build tree copies), else where
// the system keeps data.
QString FocusScriptPath() {
  // A program in /usr/bin gives /usr/bin/../share/k5w-config/k5w-focus.js, which cleanPath
  // shortens to /usr/share/k5w-config/k5w-focus.js.
  const QString beside =
      QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/")) +
      QString::fromUtf8(kFocusScript);
  if (QFileInfo::exists(beside)) return QDir::cleanPath(beside);
  const QString found =
      QStandardPaths::locate(QStandardPaths::GenericDataLocation, QString::fromUtf8(kFocusScript));
  // With no script anywhere the path is still returned, so that KWinFocusSource::Start can name it
  // in its reason.
  return found.isEmpty() ? QDir::cleanPath(beside) : found;
}
}  // namespace

FocusSourceOrReason MakeFocusSource() {
  const FocusSourceChoice choice = ChooseFocusSource(SessionVariables::FromEnvironment());
  switch (choice.kind) {
    case FocusSourceKind::X11:
      return {std::make_unique<X11FocusSource>(), {}};
    case FocusSourceKind::Wlroots:
      return {std::make_unique<WlrootsFocusSource>(), {}};
    case FocusSourceKind::KWin:
      return {std::make_unique<KWinFocusSource>(QDBusConnection::sessionBus(), FocusScriptPath()),
              {}};
    case FocusSourceKind::None:
      break;
  }
  return {nullptr, choice.reason};
}

}  // namespace k5w
