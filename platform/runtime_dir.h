#pragma once

#include <optional>
#include <string>

namespace k5w {

// The directory for this user's per-session files: $XDG_RUNTIME_DIR, or /tmp/k5w-<uid> (made
// with mode 0700) where the session has none. Nothing when the directory is a symbolic link, is
// not owned by this user or lets others in, so that no other user can plant or read the files
// made there.
std::optional<std::string> UserRuntimeDir();

}  // namespace k5w
