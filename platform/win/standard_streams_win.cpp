#include "standard_streams.h"

namespace k5w {

// Windows hands out handles, not the lowest free number, and the C runtime keeps descriptors 0
// to 2 for the standard streams even when they are missing: no file opened later can become one.
FileError GuardStandardStreams() {
  return {};
}

}  // namespace k5w
