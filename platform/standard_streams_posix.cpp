#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "standard_streams.h"

namespace k5w {

namespace {
struct StandardStream {
  int fd;
  // Opposite to the stream's use: a read from standard input or a write to standard output or
  // error fails with "Bad file descriptor", as on the closed stream.
  int nullMode;
};
constexpr StandardStream kStandardStreams[] = {
    {STDIN_FILENO, O_WRONLY},
    {STDOUT_FILENO, O_RDONLY},
    {STDERR_FILENO, O_RDONLY},
};
}  // namespace

FileError GuardStandardStreams() {
  for (const StandardStream& stream : kStandardStreams) {
    if (fcntl(stream.fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free number, so this stream's: the ones below it are open by now. Kept across
    // exec, as standard streams are.
    const int fd = open("/dev/null", stream.nullMode);
    if (fd < 0) return FileErrorOf(errno);
  }
  return {};
}

}  // namespace k5w
