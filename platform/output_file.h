#pragma once

#include <filesystem>
#include <string_view>

#include "file_error.h"

namespace k5w {

// A file that output is streamed into as it comes (a trace), where WriteFileAtomically would
// replace a file whole.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Opens path emptied: a regular file, or a new one that only this user may read (0600). A
  // symbolic link, a folder, a pipe or a device is refused without waiting and left as it was.
  FileError Open(const std::filesystem::path& path);
  // Writes text whole, or says why not.
  FileError Write(std::string_view text);

 private:
  int fd_ = -1;
};

}  // namespace k5w
