#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace k5w::test {

// An open of a file in a watched folder, held by the kernel until the test answers it.
struct HeldOpen {
  pid_t pid = 0;
  std::filesystem::path path;  // made already where the open creates it
  int fd = -1;                 // the event's own descriptor of the file, for the answer
};

// Holds every open of a file in one folder until the test answers it, through the kernel's
// fanotify permission events (root only): a test sees a program between making a new file and
// writing it, and can stop or kill it there. The opens the test lets pass are answered at once.
// The test itself must open nothing in the folder meanwhile: it would wait for itself.
class HeldOpens {
 public:
  explicit HeldOpens(const std::filesystem::path& folder)
      : fd_(fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_LARGEFILE)) {
    if (fd_ >= 0 && fanotify_mark(fd_, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_EVENT_ON_CHILD, AT_FDCWD,
                                  folder.c_str()) != 0) {
      close(fd_);
      fd_ = -1;
    }
  }
  // Closing answers every open still held: it goes on.
  ~HeldOpens() {
    if (fd_ >= 0) close(fd_);
  }
  HeldOpens(const HeldOpens&) = delete;
  HeldOpens& operator=(const HeldOpens&) = delete;

  bool Available() const { return fd_ >= 0; }

  // Lets every other open pass until one of a file whose name starts with prefix, and holds
  // that one. Nothing when none comes within a minute: the program ended or hangs elsewhere.
  std::optional<HeldOpen> WaitFor(std::string_view prefix) {
    constexpr int kBoundMs = 60000;
    pollfd ready{fd_, POLLIN, 0};
    while (poll(&ready, 1, kBoundMs) == 1) {
      alignas(fanotify_event_metadata) char buffer[4096];
      const ssize_t size = read(fd_, buffer, sizeof buffer);
      if (size <= 0) return std::nullopt;
      std::optional<HeldOpen> held;
      auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer);
      for (ssize_t left = size; FAN_EVENT_OK(event, left); event = FAN_EVENT_NEXT(event, left)) {
        HeldOpen open{event->pid, PathOf(event->fd), event->fd};
        if (!held && open.path.filename().string().starts_with(prefix)) {
          held = open;
        } else {
          Release(open);
        }
      }
      if (held) return held;
    }
    return std::nullopt;
  }

  // Lets the held open go on.
  void Release(HeldOpen& open) {
    if (open.fd < 0) return;
    const fanotify_response answer{open.fd, FAN_ALLOW};
    EXPECT_EQ(write(fd_, &answer, sizeof answer), static_cast<ssize_t>(sizeof answer));
    Forget(open);
  }

  // For an open whose process was killed: nothing waits for the answer.
  static void Forget(HeldOpen& open) {
    if (open.fd >= 0) close(open.fd);
    open.fd = -1;
  }

 private:
  static std::filesystem::path PathOf(int fd) {
    char path[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t size = readlink(link.c_str(), path, sizeof path);
    return size > 0 ? std::string(path, static_cast<size_t>(size)) : std::string();
  }

  int fd_;
};

}  // namespace k5w::test
