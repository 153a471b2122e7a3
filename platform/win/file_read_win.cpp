#include <windows.h>

#include <cerrno>
#include <cstdint>

#include "file_read.h"
#include "unique_handle.h"
#include "win_file_error.h"

namespace k5w {

namespace {
constexpr size_t kKiB = 1024;
}  // namespace

FileText ReadRegularFile(const std::filesystem::path& path, size_t maxKiB, SymbolicLinks links) {
  const bool refuseLinks = links == SymbolicLinks::kRefuse;
  // Backup semantics let a folder open, so that it is refused as a folder; opening the reparse
  // point itself shows a link instead of following it.
  const DWORD flags =
      FILE_FLAG_BACKUP_SEMANTICS | (refuseLinks ? FILE_FLAG_OPEN_REPARSE_POINT : DWORD{0});
  const UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, flags, nullptr));
  if (!file) return {{}, WinFileError(GetLastError())};
  if (GetFileType(file.get()) != FILE_TYPE_DISK) return {{}, {"Not a regular file"}};
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file.get(), &info)) return {{}, WinFileError(GetLastError())};
  if (refuseLinks && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return {{}, {"Is a symbolic link"}};
  }
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return {{}, FileErrorOf(EISDIR)};
  const size_t maxBytes = maxKiB * kKiB;
  const uint64_t size = (uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  if (size > maxBytes) return {{}, LargerThan(maxKiB)};

  // The file may grow while it is read: one byte more than allowed tells.
  FileText result;
  result.text.resize(maxBytes + 1);
  size_t got = 0;
  while (got < result.text.size()) {
    DWORD read = 0;
    if (!ReadFile(file.get(), result.text.data() + got,
                  static_cast<DWORD>(result.text.size() - got), &read, nullptr)) {
      return {{}, WinFileError(GetLastError())};
    }
    if (read == 0) break;
    got += read;
  }
  if (got > maxBytes) return {{}, LargerThan(maxKiB)};
  result.text.resize(got);
  return result;
}

}  // namespace k5w
