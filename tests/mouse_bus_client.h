#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <vector>

namespace k5w::test {

// Where the window offers the mouse, written out as a panel widget's author reads them.
inline constexpr char kBusName[] = "org.k5w.config";
inline constexpr char kObjectPath[] = "/org/k5w/config";
inline constexpr char kMouseInterfaceName[] = "org.k5w.config.Mouse";

// One PropertiesChanged signal as a client receives it.
struct PropertiesChange {
  QString interface;
  QVariantMap changed;
  QStringList invalidated;
};

// Keeps the PropertiesChanged signals of the window's object, in the order they came.
class PropertiesChangeRecorder final : public QObject {
  Q_OBJECT

 public:
  std::vector<PropertiesChange> changes;

 public slots:
  void Record(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);
};

// A panel widget's side of the session bus: a connection of its own, separate from the window's.
// Each call handles the events of this thread until the answer is there, so the window may live
// on this thread.
class MouseBusClient {
 public:
  explicit MouseBusClient(const QString& connectionName);
  ~MouseBusClient();
  MouseBusClient(const MouseBusClient&) = delete;
  MouseBusClient& operator=(const MouseBusClient&) = delete;

  QDBusConnection& Bus() { return bus_; }

  // A method of the window's object, sent to the well-known name; the answer, or an error of
  // our own where none came.
  QDBusMessage Call(const QString& interface, const QString& method,
                    const QVariantList& arguments = {});
  QDBusMessage Send(const QDBusMessage& call);

  // Every property of the mouse's interface, as GetAll gives them; empty on an error.
  QVariantMap Properties();
  // The object's introspection data.
  QString Introspect();
  // Hands the object's PropertiesChanged signals to the recorder.
  bool Follow(PropertiesChangeRecorder& recorder);
  // The unique name of the connection that owns the well-known name; empty when none does.
  QString NameOwner();

 private:
  QString name_;
  QDBusConnection bus_;
};

}  // namespace k5w::test
