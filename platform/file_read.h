#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "file_error.h"

namespace k5w {

enum class SymbolicLinks : bool { kFollow, kRefuse };

struct FileText {
  std::string text;
  FileError error;
};

// "Larger than 64 KiB": why a file or a stream over the bound was refused.
inline FileError LargerThan(size_t maxKiB) {
  return {"Larger than " + std::to_string(maxKiB) + " KiB"};
}

// Reads a regular file of at most maxKiB KiB. A folder, a device, a pipe or a larger file (and,
// with kRefuse, a symbolic link) is refused without being read, so that no input can make the
// reader block or fill the memory.
FileText ReadRegularFile(const std::filesystem::path& path, size_t maxKiB, SymbolicLinks links);

}  // namespace k5w
