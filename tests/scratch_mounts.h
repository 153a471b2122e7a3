#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

namespace k5w::test {

// Small file systems of a test's own, for what a plain folder cannot show: a disk that is full
// and a folder that is read-only even for root. They live in a mount namespace of the test
// process, which the programs it starts share, and go with it.
class ScratchMounts {
 public:
  // Enters the namespace once: as root directly, else through a user namespace of this user.
  // False where neither is allowed; the tests that need a mount say so and skip.
  static bool Available() {
    static const bool entered = Enter();
    return entered;
  }

  // A tmpfs of one page at folder (made if missing), read-only if asked.
  static bool Mount(const std::filesystem::path& folder, bool readOnly) {
    std::filesystem::create_directories(folder);
    const unsigned long flags = readOnly ? MS_RDONLY : 0;
    return mount("k5w-test", folder.c_str(), "tmpfs", flags, "size=4k,mode=0700") == 0;
  }

  // Makes the file system mounted at folder read-only, or writable again.
  static bool Remount(const std::filesystem::path& folder, bool readOnly) {
    const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
    return mount(nullptr, folder.c_str(), nullptr, flags, nullptr) == 0;
  }

  // Unmounts folder so that it can be removed; nothing happens where nothing is mounted.
  static void Unmount(const std::filesystem::path& folder) { umount2(folder.c_str(), MNT_DETACH); }

  // Writes a file into folder until its file system has no byte left.
  static void Fill(const std::filesystem::path& folder) {
    const int fd = open((folder / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::string block(512, 'x');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    // What a partial block left behind.
    while (write(fd, "x", 1) > 0) {
    }
    close(fd);
  }

 private:
  static bool Enter() {
    const bool entered = getuid() == 0 ? unshare(CLONE_NEWNS) == 0 : EnterUserNamespace();
    if (!entered) return false;
    // Mounts made here must not reach the system's namespace.
    return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  }

  // Maps this user to root in a new user namespace that owns a new mount namespace.
  static bool EnterUserNamespace() {
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    return WriteProc("/proc/self/setgroups", "deny") &&
           WriteProc("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
           WriteProc("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
  }

  static bool WriteProc(const char* path, const std::string& text) {
    std::ofstream file(path);
    file << text;
    file.close();
    return static_cast<bool>(file);
  }
};

}  // namespace k5w::test
