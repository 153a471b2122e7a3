/*
 * Each write() takes bytes off the front of text; an error other than EINTR leaves the rest
 * unwritten.
 */
#include "write_all.h"

#include <unistd.h>

#include <cerrno>

namespace k5w {

FileError WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return FileErrorOf(errno);
    }
    text.remove_prefix(static_cast<size_t>(written));
  }
  return {};
}

}  // namespace k5w
