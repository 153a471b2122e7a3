#pragma once

#include <QLocalServer>
#include <QObject>

#include <optional>
#include <string>

class QLocalSocket;

namespace k5w {

// The system command that closes the tool when another program of the same user sends it.
inline constexpr int kCloseCommandId = 802;
// The command a second copy sends to open the window of a copy in the tray: the number the
// system gives the restoring of a window.
inline constexpr int kShowWindowCommandId = 0xF120;

// Where the running copy listens: "k5w-config.sock" in the user's runtime directory.
std::optional<std::string> SystemCommandSocketPath();

// Listens on the local socket for system commands, one per line in decimal ("802\n"), and
// reports the close and the show command; every other line is ignored. The socket is the
// owner's only.
class SystemCommandServer final : public QObject {
  Q_OBJECT

 public:
  explicit SystemCommandServer(QObject* parent = nullptr);

  // False when no socket could be made (no usable runtime directory, or listening failed).
  bool Listen();

 signals:
  void closeRequested();
  void showRequested();

 private:
  void Accept();
  void ReadCommands(QLocalSocket* peer);

  QLocalServer server_;
};

// Sends one command to the copy that listens; false when none could be reached.
bool SendSystemCommand(int id);

}  // namespace k5w
