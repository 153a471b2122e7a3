#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <string>
#include <string_view>

#include "atomic_file.h"
#include "unique_handle.h"
#include "win_file_error.h"

namespace k5w {

namespace {
namespace fs = std::filesystem;

// Another process would have to create this many of our random names first.
constexpr int kNameAttempts = 100;
constexpr wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr size_t kRandomLetters = 8;
// ".NAME.k5w-XXXXXXXX": what a new file's name adds to the target's.
constexpr std::wstring_view kMark = L".k5w-";
constexpr size_t kAddedLength = 1 + kMark.size() + kRandomLetters;
// UTF-16 units in a name on every file system Windows writes (NTFS, FAT, exFAT, ReFS).
constexpr size_t kLongestName = 255;

fs::path FolderOf(const fs::path& target) {
  return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

// ".NAME.k5w-", the new file's name before its random letters. Where the whole would be too
// long, NAME is cut short, never between the two halves of a surrogate pair.
std::wstring NewFilePrefix(const fs::path& target) {
  const std::wstring name = target.filename().wstring();
  size_t kept = std::min(name.size(), kLongestName - kAddedLength);
  while (kept > 0 && kept < name.size() && name[kept] >= 0xDC00 && name[kept] <= 0xDFFF) --kept;
  // Appended piece by piece: GCC 12 at -O3 takes "." + string for an overlapping copy.
  std::wstring prefix = L".";
  return prefix.append(name, 0, kept).append(kMark);
}

bool IsNewFileName(std::wstring_view name, std::wstring_view prefix) {
  if (!name.starts_with(prefix) || name.size() != prefix.size() + kRandomLetters) return false;
  return name.substr(prefix.size()).find_first_not_of(kLetters) == std::wstring_view::npos;
}

// What stands at path: nothing, or a regular file. The path is the wide name Windows takes, so
// a UTF-8 name given as a path made from char8_t reaches Windows unchanged.
FileError CheckTarget(const fs::path& path) {
  if (path.filename().empty()) return FileErrorOf(path.empty() ? ENOENT : EISDIR);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    // A missing folder is found when the new file is created there.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return {};
    return WinFileError(error);
  }
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return {"Is a symbolic link"};
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return FileErrorOf(EISDIR);
  if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return {"Not a regular file"};
  return {};
}

std::wstring RandomLetters() {
  std::random_device random;
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters / sizeof kLetters[0] - 2);
  std::wstring letters;
  for (size_t i = 0; i < kRandomLetters; ++i) letters += kLetters[pick(random)];
  return letters;
}

// A new file beside the target, removed again unless Keep() is called.
class TemporaryFile {
 public:
  ~TemporaryFile() {
    handle_ = UniqueHandle();
    if (!path_.empty() && !kept_) DeleteFileW(path_.c_str());
  }

  // CREATE_NEW: a name someone else made is never opened.
  FileError Create(const fs::path& target) {
    const fs::path folder = FolderOf(target);
    const std::wstring prefix = NewFilePrefix(target);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
      std::wstring name = prefix;
      const fs::path path = folder / name.append(RandomLetters());
      handle_ = UniqueHandle(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
      if (handle_) {
        path_ = path;
        return {};
      }
      if (GetLastError() != ERROR_FILE_EXISTS) return WinFileError(GetLastError());
    }
    return FileErrorOf(EEXIST);
  }

  FileError Write(std::string_view text) {
    while (!text.empty()) {
      const DWORD chunk = static_cast<DWORD>(std::min<size_t>(text.size(), MAXDWORD));
      DWORD written = 0;
      if (!WriteFile(handle_.get(), text.data(), chunk, &written, nullptr)) {
        return WinFileError(GetLastError());
      }
      text.remove_prefix(written);
    }
    if (!FlushFileBuffers(handle_.get())) return WinFileError(GetLastError());
    handle_ = UniqueHandle();
    return {};
  }

  // Write-through: the move is on the disk when it returns.
  FileError MoveTo(const fs::path& target) {
    if (!MoveFileExW(path_.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return WinFileError(GetLastError());
    }
    kept_ = true;
    return {};
  }

 private:
  fs::path path_;
  UniqueHandle handle_;
  bool kept_ = false;
};
}  // namespace

FileError CheckWritable(const fs::path& path) {
  if (FileError error = CheckTarget(path); error.failed()) return error;
  TemporaryFile probe;
  return probe.Create(path);
}

FileError WriteFileAtomically(const fs::path& path, std::string_view text) {
  if (FileError error = CheckTarget(path); error.failed()) return error;
  TemporaryFile file;
  if (FileError error = file.Create(path); error.failed()) return error;
  if (FileError error = file.Write(text); error.failed()) return error;
  return file.MoveTo(path);
}

// The user's own folders (%APPDATA%, %LOCALAPPDATA%) keep everyone else out already.
FileError WritePrivateFileAtomically(const fs::path& path, std::string_view text) {
  return WriteFileAtomically(path, text);
}

// Only the user and the system may create files in the folders this is used for (the user's
// %LOCALAPPDATA%): whose a file is need not be asked.
void RemoveLeftoverFiles(const fs::path& path) {
  const fs::path folder = FolderOf(path);
  const std::wstring prefix = NewFilePrefix(path);
  WIN32_FIND_DATAW found{};
  std::wstring pattern = prefix;
  const HANDLE search = FindFirstFileW((folder / pattern.append(L"*")).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  constexpr DWORD kNotAFile =
      FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
  do {
    if (!IsNewFileName(found.cFileName, prefix) || (found.dwFileAttributes & kNotAFile) != 0) {
      continue;
    }
    // What cannot be removed stays: the write goes on beside it under another name.
    DeleteFileW((folder / found.cFileName).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

}  // namespace k5w
