/*
 * Reads a whole regular file into memory under a size bound. The path is opened once and then
 * judged through its descriptor, so the file that is checked is the very one that is read. A
 * failure at any step returns an error with empty text, and the descriptor is closed on each way
 * out.
 */
#include "file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace k5w {

namespace {
constexpr size_t kKiB = 1024;

class OpenFile {
 public:
  explicit OpenFile(int fd) : fd_(fd) {}
  ~OpenFile() {
    if (fd_ >= 0) close(fd_);
  }
  int fd() const { return fd_; }

 private:
  int fd_;
};
}  // namespace

FileText ReadRegularFile(const std::filesystem::path& path, size_t maxKiB, SymbolicLinks links) {
  const bool refuseLinks = links == SymbolicLinks::kRefuse;
  // O_NONBLOCK: opening a pipe nobody writes to would wait for a writer.
  const OpenFile file(
      open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (refuseLinks ? O_NOFOLLOW : 0)));
  if (file.fd() < 0) {
    if (refuseLinks && errno == ELOOP) return {{}, {"Is a symbolic link"}};
    return {{}, FileErrorOf(errno)};
  }
  struct stat info {};
  if (fstat(file.fd(), &info) != 0) return {{}, FileErrorOf(errno)};
  if (S_ISDIR(info.st_mode)) return {{}, FileErrorOf(EISDIR)};
  if (!S_ISREG(info.st_mode)) return {{}, {"Not a regular file"}};
  const size_t maxBytes = maxKiB * kKiB;
  if (static_cast<size_t>(info.st_size) > maxBytes) return {{}, LargerThan(maxKiB)};

  // The file may grow while it is read: one byte more than allowed tells.
  FileText result;
  // With maxKiB 64 the buffer holds 65537 bytes: a file that fills it is refused, while one of
  // exactly 65536 bytes meets a read of 0 and passes.
  result.text.resize(maxBytes + 1);
  size_t got = 0;
  while (got < result.text.size()) {
    const ssize_t read = ::read(file.fd(), result.text.data() + got, result.text.size() - got);
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) return {{}, FileErrorOf(errno)};
    if (read == 0) break;
    got += static_cast<size_t>(read);
  }
  if (got > maxBytes) return {{}, LargerThan(maxKiB)};
  result.text.resize(got);
  return result;
}

}  // namespace k5w
