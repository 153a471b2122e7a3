#pragma once

#include <string>
#include <system_error>

namespace k5w {

// Why a file could not be read or written, in words: the system's text for the error, or what
// made us refuse the file. Empty when all went well.
struct FileError {
  std::string cause;
  bool failed() const { return !cause.empty(); }
};

// The system's words for an errno value: "No space left on device".
inline FileError FileErrorOf(int err) {
  return {std::generic_category().message(err)};
}

}  // namespace k5w
