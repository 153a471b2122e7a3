/*
 * Learns which window is in front by having KWin run a script that calls back over the session
 * bus. Start checks the bus, the names and the script file, exports this object, and then
 * LoadScript loads and starts the script. From then on Activated takes each call, checks that it
 * comes from KWin and passes it to the listener through m_changes. The destructor undoes only the
 * steps that succeeded.
 */
#include "kwin_focus_source.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFileInfo>

#include "session_bus_names.h"

namespace k5w {

namespace {
constexpr char kKWinService[] = "org.kde.KWin";
constexpr char kScriptingPath[] = "/Scripting";
constexpr char kScriptingInterface[] = "org.kde.kwin.Scripting";
// The script's name inside KWin; one running copy of the window loads it at a time.
constexpr char kScriptName[] = "k5w-config-focus";
// KWin answers its scripting calls at once; one that takes longer is stuck, and the window does
// not wait on it.
constexpr int kKWinReplyMs = 5000;

QString Text(const char* text) {
  return QString::fromUtf8(text);
}

// Gives the error's name and message, as in "org.freedesktop.DBus.Error.NoReply: " followed by the
// bus's own words.
std::string Words(const QDBusMessage& reply) {
  return (reply.errorName() + QStringLiteral(": ") + reply.errorMessage()).toStdString();
}
}  // namespace

KWinFocusSource::KWinFocusSource(const QDBusConnection& connection, QString scriptPath)
    : m_connection(connection),
      m_scriptPath(std::move(scriptPath)),
      m_kwinWatcher(Text(kKWinService), connection, QDBusServiceWatcher::WatchForOwnerChange),
      m_ownAppId(QString::fromStdString(OwnAppId())) {
  // A new KWin process has another unique name. When KWin leaves the bus the owner is empty, and
  // Activated refuses callers until one appears.
  connect(&m_kwinWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
          [this](const QString&, const QString&, const QString& owner) { m_kwin = owner; });
}

KWinFocusSource::~KWinFocusSource() {
  // Unloaded before the object goes, so the script does not outlive the address it calls.
  if (m_loaded) CallScripting(QStringLiteral("unloadScript"), {Text(kScriptName)});
  if (m_registered) m_connection.unregisterObject(Text(kFocusObjectPath));
}

// Returns nothing on success, otherwise the reason in words for the user. The order matters:
// m_kwin, the exported object and the listener must be in place before the script runs, or its
// first call would be refused or lost.
std::optional<std::string> KWinFocusSource::Start(Listener listener) {
  const auto stayInactive = [](const std::string& why) {
    return why + "; profile rules stay inactive.";
  };
  if (!m_connection.isConnected()) return stayInactive("The session bus cannot be reached");
  QDBusConnectionInterface* const bus = m_connection.interface();
  // Both sides are unique connection names, such as :1.42, so they are equal only if this very
  // connection holds kBusName.
  if (bus->serviceOwner(Text(kBusName)).value() != m_connection.baseService()) {
    return stayInactive(std::string("KWin reaches this program as ") + kBusName +
                        ", which another program holds");
  }
  m_kwin = bus->serviceOwner(Text(kKWinService)).value();
  if (m_kwin.isEmpty()) return stayInactive("KWin is not on the session bus");
  if (!QFileInfo(m_scriptPath).isFile()) {
    return stayInactive("The KWin script " + m_scriptPath.toStdString() + " is not installed");
  }
  if (!m_connection.registerObject(Text(kFocusObjectPath), this,
                                   QDBusConnection::ExportScriptableSlots)) {
    return stayInactive(std::string("Another part of this program answers at ") + kFocusObjectPath);
  }
  m_registered = true;
  m_changes.Listen(std::move(listener));
  return LoadScript();
}

std::optional<std::string> KWinFocusSource::LoadScript() {
  // A copy left by an earlier run that ended before it could unload it would keep the name.
  CallScripting(QStringLiteral("unloadScript"), {Text(kScriptName)});
  const QDBusMessage loaded =
      CallScripting(QStringLiteral("loadScript"), {m_scriptPath, Text(kScriptName)});
  if (loaded.type() == QDBusMessage::ErrorMessage) {
    return "KWin did not load its script (" + Words(loaded) + "); profile rules stay inactive.";
  }
  // KWin answers -1 for a script it cannot read.
  if (loaded.arguments().value(0).toInt() < 0) {
    return "KWin could not load " + m_scriptPath.toStdString() + "; profile rules stay inactive.";
  }
  // Set before the start call, so that a script which loads but fails to start is still unloaded
  // by the destructor.
  m_loaded = true;
  const QDBusMessage started = CallScripting(QStringLiteral("start"), {});
  if (started.type() == QDBusMessage::ErrorMessage) {
    return "KWin did not run its script (" + Words(started) + "); profile rules stay inactive.";
  }
  return std::nullopt;
}

QDBusMessage KWinFocusSource::CallScripting(const QString& method,
                                            const QVariantList& arguments) const {
  QDBusMessage call = QDBusMessage::createMethodCall(Text(kKWinService), Text(kScriptingPath),
                                                     Text(kScriptingInterface), method);
  call.setArguments(arguments);
  // Blocks the calling thread until the reply or the time limit; a timeout comes back as an
  // ErrorMessage, which LoadScript handles like any refusal.
  return m_connection.call(call, QDBus::Block, kKWinReplyMs);
}

void KWinFocusSource::Activated(const QString& appId) {
  // The bus gives the sender's unique name, which is why m_kwin holds the owner and not
  // org.kde.KWin.
  if (!calledFromDBus() || m_kwin.isEmpty() || message().service() != m_kwin) {
    sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Only KWin tells the window in front"));
    return;
  }
  // The last value tells whether the window is this program's own; IDs that differ only in letter
  // case count as equal.
  m_changes.Report({appId.toStdString(), {}, appId.compare(m_ownAppId, Qt::CaseInsensitive) == 0});
}

}  // namespace k5w
