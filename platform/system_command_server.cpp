#include "system_command_server.h"

#include <QLocalSocket>

#include "runtime_dir.h"

namespace k5w {

namespace {
constexpr char kSocketName[] = "k5w-config.sock";
// A command is a few digits; a peer that sends a longer line is not one of ours.
constexpr qint64 kMaxLineLength = 16;
// A local peer connects and takes the bytes at once; this only bounds a hung one.
constexpr int kClientTimeoutMs = 1000;

QByteArray CommandLine(int id) {
  return QByteArray::number(id) + '\n';
}
}  // namespace

std::optional<std::string> SystemCommandSocketPath() {
  const std::optional<std::string> dir = UserRuntimeDir();
  if (!dir) return std::nullopt;
  return *dir + "/" + kSocketName;
}

SystemCommandServer::SystemCommandServer(QObject* parent) : QObject(parent) {
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, &SystemCommandServer::Accept);
}

bool SystemCommandServer::Listen() {
  const std::optional<std::string> path = SystemCommandSocketPath();
  if (!path) return false;
  const QString name = QString::fromStdString(*path);
  // The instance lock makes this copy the only one: a socket left there is a dead copy's.
  QLocalServer::removeServer(name);
  return server_.listen(name);
}

void SystemCommandServer::Accept() {
  while (QLocalSocket* const peer = server_.nextPendingConnection()) {
    connect(peer, &QLocalSocket::readyRead, this, [this, peer] { ReadCommands(peer); });
    connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    ReadCommands(peer);
  }
}

void SystemCommandServer::ReadCommands(QLocalSocket* peer) {
  while (peer->canReadLine()) {
    const QByteArray line = peer->readLine(kMaxLineLength);
    // The tail of an overlong line must not be taken for a line of its own.
    if (!line.endsWith('\n')) {
      peer->abort();
      return;
    }
    if (line == CommandLine(kCloseCommandId)) emit closeRequested();
    if (line == CommandLine(kShowWindowCommandId)) emit showRequested();
  }
  // Nor may a peer that never ends its line make the buffer grow.
  if (peer->bytesAvailable() >= kMaxLineLength) peer->abort();
}

bool SendSystemCommand(int id) {
  const std::optional<std::string> path = SystemCommandSocketPath();
  if (!path) return false;
  QLocalSocket socket;
  socket.connectToServer(QString::fromStdString(*path));
  if (!socket.waitForConnected(kClientTimeoutMs)) return false;
  socket.write(CommandLine(id));
  const bool sent = socket.waitForBytesWritten(kClientTimeoutMs);
  socket.disconnectFromServer();
  return sent;
}

}  // namespace k5w
