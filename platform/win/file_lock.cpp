#include "file_lock.h"

#include <windows.h>

#include <cctype>

namespace k5w {

namespace {
constexpr uint64_t kFnvOffset = 0xcbf29ce484222325;
constexpr uint64_t kFnvPrime = 0x100000001b3;

uint64_t LowerCaseHash(const std::string& text) {
  uint64_t hash = kFnvOffset;
  for (const char c : text) {
    hash ^= static_cast<uint8_t>(std::tolower(static_cast<unsigned char>(c)));
    hash *= kFnvPrime;
  }
  return hash;
}
}  // namespace

std::wstring LockMutexName(const std::string& path, FileLock::Kind kind) {
  static constexpr wchar_t kDigits[] = L"0123456789abcdef";
  constexpr int kBitsPerDigit = 4;
  constexpr uint64_t kDigitMask = 0xF;
  std::wstring name =
      kind == FileLock::Kind::kDeviceNode ? L"Global\\k5w-device-" : L"Local\\k5w-file-";
  const uint64_t hash = LowerCaseHash(path);
  for (int shift = 60; shift >= 0; shift -= kBitsPerDigit) {
    name += kDigits[(hash >> shift) & kDigitMask];
  }
  return name;
}

FileLock::FileLock(const std::string& path, Kind kind)
    : mutex_(CreateMutexW(nullptr, FALSE, LockMutexName(path, kind).c_str())) {}

// A mutex whose holder ended without letting go (WAIT_ABANDONED) is this program's now.
bool FileLock::TryLock() {
  if (depth_ == 0 && mutex_) {
    const DWORD result = WaitForSingleObject(mutex_.get(), 0);
    if (result != WAIT_OBJECT_0 && result != WAIT_ABANDONED) return false;
  }
  ++depth_;
  return true;
}

void FileLock::Unlock() {
  if (depth_ == 0) return;
  if (--depth_ == 0 && mutex_) ReleaseMutex(mutex_.get());
}

}  // namespace k5w
