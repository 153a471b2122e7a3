#include <aclapi.h>
#include <gtest/gtest.h>
#include <sddl.h>
#include <windows.h>

#include <string>
#include <thread>

#include "clock.h"
#include "file_lock.h"
#include "unique_handle.h"

namespace k5w {
namespace {

// A Windows mutex belongs to a thread, so "another program" here is a lock taken on a thread of
// its own.
bool OtherProgramCanTake(const std::string& path, FileLock::Kind kind) {
  bool taken = false;
  std::thread other([&] {
    FileLock lock(path, kind);
    taken = lock.TryLock();
    if (taken) lock.Unlock();
  });
  other.join();
  return taken;
}

TEST(WinFileLockTest, AnotherProgramWaitsUntilTheHolderHasLetGoAsOftenAsItTookIt) {
  const std::string path = R"(\\?\hid#vid_1209&pid_0001&mi_01#7&1&0000#{4d1e55b2})";
  FileLock lock(path, FileLock::Kind::kDeviceNode);
  ASSERT_TRUE(lock.TryLock());
  ASSERT_TRUE(lock.TryLock());
  EXPECT_FALSE(OtherProgramCanTake(path, FileLock::Kind::kDeviceNode));
  // Windows compares device paths without case; so does the lock.
  EXPECT_FALSE(OtherProgramCanTake(R"(\\?\HID#VID_1209&PID_0001&MI_01#7&1&0000#{4D1E55B2})",
                                   FileLock::Kind::kDeviceNode));
  lock.Unlock();
  EXPECT_FALSE(OtherProgramCanTake(path, FileLock::Kind::kDeviceNode));
  lock.Unlock();
  EXPECT_TRUE(OtherProgramCanTake(path, FileLock::Kind::kDeviceNode));
}

TEST(WinFileLockTest, OtherPathsAndKindsHaveLocksOfTheirOwn) {
  const std::string path = R"(C:\Users\me\AppData\Local\k5w-config\k5w-sim-state.lock)";
  FileLock lock(path, FileLock::Kind::kOwnFile);
  ASSERT_TRUE(lock.TryLock());
  EXPECT_FALSE(OtherProgramCanTake(path, FileLock::Kind::kOwnFile));
  EXPECT_TRUE(OtherProgramCanTake(path + "2", FileLock::Kind::kOwnFile));
  EXPECT_TRUE(OtherProgramCanTake(path, FileLock::Kind::kDeviceNode));
  lock.Unlock();
}

TEST(WinFileLockTest, ALockWhoseHolderEndedWithoutLettingGoIsFree) {
  const std::string path = "k5w-abandoned-lock";
  // Keeps the mutex in being after the holder's end.
  FileLock waiter(path, FileLock::Kind::kOwnFile);
  std::thread holder([&] {
    FileLock lock(path, FileLock::Kind::kOwnFile);
    ASSERT_TRUE(lock.TryLock());
  });
  holder.join();
  EXPECT_TRUE(waiter.TryLock());
  waiter.Unlock();
}

// The rights that the mutex's access list gives Authenticated Users, the group every user signed
// in to Windows is in; 0 for none. Read back from the mutex as Windows keeps it.
ACCESS_MASK RightsOfAuthenticatedUsers(const std::wstring& name) {
  // Its maker may always read a mutex's security.
  const UniqueHandle mutex(OpenMutexW(READ_CONTROL, FALSE, name.c_str()));
  EXPECT_TRUE(mutex) << GetLastError();
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  EXPECT_EQ(GetSecurityInfo(mutex.get(), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                            nullptr, &dacl, nullptr, &descriptor),
            static_cast<DWORD>(ERROR_SUCCESS));
  // A missing list would let everyone do anything.
  EXPECT_NE(dacl, nullptr);
  BYTE sid[SECURITY_MAX_SID_SIZE];
  DWORD sidSize = sizeof sid;
  EXPECT_TRUE(CreateWellKnownSid(WinAuthenticatedUserSid, nullptr, sid, &sidSize));
  ACCESS_MASK rights = 0;
  for (DWORD i = 0; dacl != nullptr && i < dacl->AceCount; ++i) {
    void* entry = nullptr;
    if (!GetAce(dacl, i, &entry)) continue;
    const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
    if (allowed->Header.AceType == ACCESS_ALLOWED_ACE_TYPE &&
        EqualSid(const_cast<DWORD*>(&allowed->SidStart), sid)) {
      rights |= allowed->Mask;
    }
  }
  LocalFree(descriptor);
  return rights;
}

TEST(WinFileLockTest, EveryUserSignedInMayWaitOnADevicesMutexAndLetItGoButDoNoMore) {
  const std::string path = R"(\\?\hid#vid_1209&pid_0001&mi_01#7&1&0000#{everyone})";
  const FileLock lock(path, FileLock::Kind::kDeviceNode);
  EXPECT_EQ(RightsOfAuthenticatedUsers(LockMutexName(path, FileLock::Kind::kDeviceNode)),
            static_cast<ACCESS_MASK>(SYNCHRONIZE | MUTEX_MODIFY_STATE));
}

// A mutex this user may not open, as another user's program of an earlier release leaves it:
// made under its maker's default security, which lets nobody else in.
UniqueHandle ForeignMutex(const std::wstring& name) {
  PSECURITY_DESCRIPTOR nobody = nullptr;
  EXPECT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P", SDDL_REVISION_1, &nobody,
                                                                   nullptr));
  SECURITY_ATTRIBUTES attributes{sizeof attributes, nobody, FALSE};
  UniqueHandle mutex(CreateMutexW(&attributes, FALSE, name.c_str()));
  LocalFree(nobody);
  EXPECT_TRUE(mutex) << GetLastError();
  return mutex;
}

TEST(WinFileLockTest, AMutexThisUserIsRefusedIsALockHeldUntilItIsGone) {
  const std::string path = R"(\\?\hid#vid_1209&pid_0001&mi_01#7&1&0000#{refused})";
  UniqueHandle foreign = ForeignMutex(LockMutexName(path, FileLock::Kind::kDeviceNode));
  FileLock lock(path, FileLock::Kind::kDeviceNode);
  EXPECT_FALSE(lock.TryLock());

  // Waited for as any held lock, then given up without naming the holder.
  VirtualClock clock;
  Clock& before = GetClock();
  SetClock(clock);
  DeviceHolder holder{1, "unknown"};
  EXPECT_FALSE(WaitForLock(lock, holder));
  SetClock(before);
  EXPECT_GE(clock.Now(), kDeviceWaitLimit);
  EXPECT_EQ(AnotherProgramText(holder), "Another program is using the mouse");

  foreign = UniqueHandle();
  ASSERT_TRUE(lock.TryLock());
  EXPECT_FALSE(OtherProgramCanTake(path, FileLock::Kind::kDeviceNode));
  lock.Unlock();
}

}  // namespace
}  // namespace k5w
