/*
 * Acts as a bus client of the window's object over a named connection of its own. Requests go
 * through Send, which keeps this thread's event loop running until the answer arrives or the time
 * limit passes. The reading methods turn an error reply into an empty value, while Call and Send
 * hand it back to the caller.
 */
#include "mouse_bus_client.h"

#include <QDBusArgument>
#include <QDBusPendingCall>
#include <QTest>

namespace k5w::test {

namespace {
constexpr int kAnswerTimeoutMs = 10000;

QString Text(const char* text) {
  return QString::fromUtf8(text);
}
}  // namespace

void PropertiesChangeRecorder::Record(const QString& interface, const QVariantMap& changed,
                                      const QStringList& invalidated) {
  changes.push_back({interface, changed, invalidated});
}

MouseBusClient::MouseBusClient(const QString& connectionName)
    : name_(connectionName),
      bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name_)) {}

MouseBusClient::~MouseBusClient() {
  // Qt keeps a named connection open until it is disconnected by name, even after the
  // QDBusConnection objects are gone.
  QDBusConnection::disconnectFromBus(name_);
}

QDBusMessage MouseBusClient::Call(const QString& interface, const QString& method,
                                  const QVariantList& arguments) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(Text(kBusName), Text(kObjectPath), interface, method);
  call.setArguments(arguments);
  return Send(call);
}

QDBusMessage MouseBusClient::Send(const QDBusMessage& call) {
  // A blocking call would stop this thread's events, and an object living on the same thread could
  // then never answer.
  const QDBusPendingCall pending = bus_.asyncCall(call);
  if (!QTest::qWaitFor([&pending] { return pending.isFinished(); }, kAnswerTimeoutMs)) {
    return call.createErrorReply(QStringLiteral("org.k5w.test.NoAnswer"), QString());
  }
  return pending.reply();
}

QVariantMap MouseBusClient::Properties() {
  const QDBusMessage reply = Call(QStringLiteral("org.freedesktop.DBus.Properties"),
                                  QStringLiteral("GetAll"), {Text(kMouseInterfaceName)});
  if (reply.type() != QDBusMessage::ReplyMessage) return {};
  // The map arrives as a QDBusArgument still to be demarshalled, hence qdbus_cast rather than a
  // plain conversion.
  return qdbus_cast<QVariantMap>(reply.arguments().value(0));
}

QString MouseBusClient::Introspect() {
  const QDBusMessage reply =
      Call(QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"));
  return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).toString()
                                                    : QString();
}

bool MouseBusClient::Follow(PropertiesChangeRecorder& recorder) {
  // The empty service name accepts the signal from any sender on this path. The SLOT text must
  // match Record's parameter types, or connecting fails.
  return bus_.connect(QString(), Text(kObjectPath),
                      QStringLiteral("org.freedesktop.DBus.Properties"),
                      QStringLiteral("PropertiesChanged"), &recorder,
                      SLOT(Record(QString, QVariantMap, QStringList)));
}

QString MouseBusClient::NameOwner() {
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"));
  // This goes to the bus itself, so it bypasses Call, which addresses only the window's name.
  call.setArguments({Text(kBusName)});
  const QDBusMessage reply = Send(call);
  return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).toString()
                                                    : QString();
}

}  // namespace k5w::test
