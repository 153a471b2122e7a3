#pragma once

#include <cstddef>
#include <optional>
#include <string>

struct sd_bus;
struct sd_bus_slot;

namespace k5w {

// Hears the system wake from sleep: logind's PrepareForSleep(false) on the system bus. A mouse
// that slept may have lost what it was given. No thread and no polling: the caller watches fd()
// for reading in its own event loop and calls TakeResumes whenever it is readable.
// Not thread-safe; one thread owns it.
class ResumeWatch {
 public:
  // Connects to the system bus, or to the bus at address (a stand-in for logind in tests), and
  // asks it for logind's signal, sent by the owner of org.freedesktop.login1 alone.
  explicit ResumeWatch(const std::optional<std::string>& address = std::nullopt);
  ~ResumeWatch();
  ResumeWatch(const ResumeWatch&) = delete;
  ResumeWatch& operator=(const ResumeWatch&) = delete;

  // Why nothing is heard: no bus, a refused match, a lost connection; empty while watching.
  // The watch does not connect again.
  const std::string& error() const { return error_; }

  // The connection's socket; -1 without one.
  int fd() const;

  // Reads all that the bus has sent and tells how many wake-ups were among it. The connection
  // may hold messages it read already, so call it once after the construction too.
  size_t TakeResumes();

 private:
  // Keeps why, and closes the connection: fd() is -1 from then on.
  void Fail(const std::string& what, int result);

  sd_bus* bus_ = nullptr;
  sd_bus_slot* match_ = nullptr;
  size_t resumes_ = 0;
  std::string error_;
};

}  // namespace k5w
