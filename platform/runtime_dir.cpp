#include "runtime_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace k5w {

namespace {
constexpr mode_t kFallbackDirMode = 0700;

// A directory of this user that no one else may enter.
bool PrivateDirectory(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
         (info.st_mode & 077) == 0;
}
}  // namespace

std::optional<std::string> UserRuntimeDir() {
  const char* const session = std::getenv("XDG_RUNTIME_DIR");
  std::string dir;
  if (session != nullptr && session[0] == '/') {
    dir = session;
  } else {
    dir = "/tmp/k5w-" + std::to_string(getuid());
    // An existing entry is fine here: whose it is gets checked next.
    mkdir(dir.c_str(), kFallbackDirMode);
  }
  if (!PrivateDirectory(dir)) return std::nullopt;
  return dir;
}

}  // namespace k5w
