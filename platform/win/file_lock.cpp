#include "file_lock.h"

#include <sddl.h>
#include <windows.h>

#include <cctype>
#include <memory>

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

// All a program of ours does with the mutex: wait on it and let it go.
constexpr DWORD kWaitAndRelease = SYNCHRONIZE | MUTEX_MODIFY_STATE;
// A device's mutex: those two rights for Authenticated Users (AU), every user signed in, and no
// entries inherited from the namespace (P). Under its maker's default security, another user's
// program would be refused it.
constexpr wchar_t kDeviceMutexSecurity[] = L"D:P(A;;0x00100001;;;AU)";
static_assert(kWaitAndRelease == 0x00100001, "the rights written in kDeviceMutexSecurity");

struct LocalFreer {
  void operator()(void* memory) const { LocalFree(memory); }
};

// Opens the mutex, making it where there is none yet; on failure, error is Windows' reason.
UniqueHandle OpenLockMutex(const std::wstring& name, FileLock::Kind kind, DWORD& error) {
  SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, FALSE};
  std::unique_ptr<void, LocalFreer> descriptor;
  if (kind == FileLock::Kind::kDeviceNode) {
    PSECURITY_DESCRIPTOR made = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kDeviceMutexSecurity, SDDL_REVISION_1,
                                                              &made, nullptr)) {
      error = GetLastError();
      return UniqueHandle();
    }
    descriptor.reset(made);
    attributes.lpSecurityDescriptor = made;
  }
  UniqueHandle mutex(CreateMutexExW(&attributes, name.c_str(), 0, kWaitAndRelease));
  error = mutex ? ERROR_SUCCESS : GetLastError();
  return mutex;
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
    : name_(LockMutexName(path, kind)), kind_(kind) {
  OpenMutex();
}

void FileLock::OpenMutex() {
  DWORD error = ERROR_SUCCESS;
  mutex_ = OpenLockMutex(name_, kind_, error);
  refused_ = !mutex_ && error == ERROR_ACCESS_DENIED;
}

// A mutex whose holder ended without letting go (WAIT_ABANDONED) is this program's now.
bool FileLock::TryLock() {
  if (depth_ == 0) {
    // The refused mutex is gone once every program that has it open has ended; then this
    // program makes its own.
    if (refused_) OpenMutex();
    if (refused_) return false;
    if (mutex_) {
      const DWORD result = WaitForSingleObject(mutex_.get(), 0);
      if (result != WAIT_OBJECT_0 && result != WAIT_ABANDONED) return false;
    }
  }
  ++depth_;
  return true;
}

void FileLock::Unlock() {
  if (depth_ == 0) return;
  if (--depth_ == 0 && mutex_) ReleaseMutex(mutex_.get());
}

}  // namespace k5w
