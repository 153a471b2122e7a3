#include "file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <bitset>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <utility>

namespace k5w {

namespace {
constexpr mode_t kLockFileMode = 0600;

// The places in line: bytes 0 to kPlaces - 1 of the file, taken round the ring. More programs
// than half of them waiting at once would blur who came first, never who holds the device.
constexpr int kPlaces = 64;
using Line = std::bitset<kPlaces>;

bool ByteLock(int fd, int place, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = place;
  lock.l_len = 1;
  return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// The places other programs hold: a test for a lock of ours conflicts only with theirs.
Line OthersInLine(int fd) {
  Line line;
  for (int place = 0; place < kPlaces; ++place) {
    struct flock query {};
    query.l_type = F_WRLCK;
    query.l_whence = SEEK_SET;
    query.l_start = place;
    query.l_len = 1;
    if (fcntl(fd, F_OFD_GETLK, &query) == 0 && query.l_type != F_UNLCK) line.set(place);
  }
  return line;
}

struct Gap {
  int start;
  int length;
};

// The longest run of free places: the ring of waiters begins right after it and ends right
// before it. Ties go to the run before the lowest taken place, so that every program finds the
// same one. Nothing for an empty line.
std::optional<Gap> LongestGap(const Line& line) {
  if (line.none()) return std::nullopt;
  Gap longest{0, -1};
  for (int place = 0; place < kPlaces; ++place) {
    if (!line.test(place)) continue;
    int length = 0;
    while (length < kPlaces - 1 && !line.test((place + kPlaces - 1 - length) % kPlaces)) ++length;
    if (length > longest.length) longest = {(place + kPlaces - length) % kPlaces, length};
  }
  return longest;
}

// The place served next; -1 for an empty line.
int Head(const Line& line) {
  const std::optional<Gap> gap = LongestGap(line);
  return gap ? (gap->start + gap->length) % kPlaces : -1;
}

// /proc/locks names a file by its file system's device numbers and its inode.
std::string FileId(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return {};
  char id[64];
  std::snprintf(id, sizeof id, "%02x:%02x:%lu", major(info.st_dev), minor(info.st_dev),
                static_cast<unsigned long>(info.st_ino));
  return id;
}

std::string ReadAll(const std::string& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// A process's name as the kernel keeps it; empty where /proc does not show it.
std::string ProgramName(int pid) {
  std::string name = ReadAll("/proc/" + std::to_string(pid) + "/comm");
  if (name.ends_with('\n')) name.pop_back();
  return name;
}
}  // namespace

FileLock::FileLock(std::string path, Kind kind) : path_(std::move(path)), kind_(kind) {}

FileLock::~FileLock() {
  if (fd_ >= 0) close(fd_);
}

bool FileLock::Open() {
  if (openTried_) return fd_ >= 0;
  openTried_ = true;
  if (kind_ == Kind::kDeviceNode) {
    fd_ = open(path_.c_str(), O_RDWR | O_CLOEXEC);
    return fd_ >= 0;
  }
  fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kLockFileMode);
  struct stat info {};
  // A file that another user planted under the name (possible only with a hard link) is not ours.
  if (fd_ >= 0 && (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != getuid())) {
    close(fd_);
    fd_ = -1;
  }
  return fd_ >= 0;
}

bool FileLock::TryLock() {
  if (depth_ > 0 || !Open()) {
    ++depth_;
    return true;
  }
  Line line = OthersInLine(fd_);
  if (place_ < 0) {
    // Nobody waits: take it if it is free, else wait first in line.
    if (line.none() && flock(fd_, LOCK_EX | LOCK_NB) == 0) {
      depth_ = 1;
      return true;
    }
    JoinLine();
    return false;
  }
  line.set(place_);
  if (Head(line) != place_ || flock(fd_, LOCK_EX | LOCK_NB) != 0) return false;
  LeaveLine();
  depth_ = 1;
  return true;
}

void FileLock::JoinLine() {
  const Line line = OthersInLine(fd_);
  // Behind the last waiter: at the start of the free run that follows it.
  const std::optional<Gap> gap = LongestGap(line);
  int place = gap ? gap->start : 0;
  for (int tries = 0; tries < kPlaces; ++tries, place = (place + 1) % kPlaces) {
    // Another program may take the same place at the same moment; one of the two gets it.
    if (!line.test(place) && ByteLock(fd_, place, F_WRLCK)) {
      place_ = place;
      return;
    }
  }
}

void FileLock::LeaveLine() {
  if (place_ < 0) return;
  ByteLock(fd_, place_, F_UNLCK);
  place_ = -1;
}

void FileLock::StopWaiting() {
  if (fd_ >= 0) LeaveLine();
}

void FileLock::Unlock() {
  if (depth_ == 0) return;
  if (--depth_ == 0 && fd_ >= 0) flock(fd_, LOCK_UN);
}

DeviceHolder FileLock::Holder() const {
  if (fd_ < 0) return {};
  const std::optional<int> pid = FlockHolderPid(ReadAll("/proc/locks"), FileId(fd_));
  if (!pid) return {};
  return {*pid, ProgramName(*pid)};
}

std::optional<int> FlockHolderPid(std::string_view procLocks, std::string_view fileId) {
  std::istringstream lines{std::string(procLocks)};
  // "2: FLOCK  ADVISORY  WRITE 17188 fe:00:12435457 0 EOF"; a "->" after the number marks a
  // program blocked waiting, not the holder.
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string number, type, mode, access, pid, id;
    fields >> number >> type >> mode >> access >> pid >> id;
    if (type != "FLOCK" || access != "WRITE" || id != fileId) continue;
    int value = 0;
    const auto [end, error] = std::from_chars(pid.data(), pid.data() + pid.size(), value);
    if (error == std::errc{} && end == pid.data() + pid.size() && value > 0) return value;
  }
  return std::nullopt;
}

}  // namespace k5w
