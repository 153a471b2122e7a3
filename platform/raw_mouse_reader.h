#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hid_backend.h"
#include "reading_threads.h"

namespace k5w {

struct RawMouseReaderState;

// One input report of the receiver's plain mouse collection.
struct RawMouseInput {
  // The interface that produced it: for a hidraw node its sysfs path, which carries the USB
  // IDs; a path the backend made up otherwise (InterfaceNameOf).
  std::string deviceName;
  std::vector<uint8_t> report;  // report ID first
};

// Reads the input reports of the receiver's plain mouse collection (usage page 1, usage 2) on a
// thread of its own and hands each to a callback, in read order. The callback runs on that
// thread, must not call back into the reader, and should be short: the window posts each input
// on to its user-interface thread.
//
// The thread ends by itself when a read fails (the receiver is gone). Start, Stop and the
// destructor belong to one thread at a time; the destructor stops the reader and waits until
// every reading thread has ended, so that no input reaches the callback afterwards. Each
// reading thread owns its device and is the only one that reads or closes it, so nothing is
// ever closed under a blocked read.
class RawMouseReader {
 public:
  using InputCallback = std::function<void(const RawMouseInput&)>;
  enum class StartResult : uint8_t { Started, NoReceiver, NoAccess, Failed };

  RawMouseReader(HidBackend& backend, InputCallback callback);
  ~RawMouseReader();
  RawMouseReader(const RawMouseReader&) = delete;
  RawMouseReader& operator=(const RawMouseReader&) = delete;

  // Opens the receiver's mouse collection and starts reading it; Started also while a reading
  // thread still runs. NoReceiver is no failure: the next arrival of the receiver starts it.
  // NoAccess: the receiver is there but this user may not open it, which the window reports
  // once on its own.
  StartResult Start();
  // Hands nothing on from now on. The reading thread ends (and closes its device) when its
  // read next returns, which a removal of the receiver makes happen at once.
  void Stop();
  // A reading thread runs and has not been stopped.
  bool Running() const;
  // Waits until every reading thread of this reader has ended; false if limit passed first.
  bool WaitUntilStopped(std::chrono::milliseconds limit) const;

 private:
  HidBackend& backend_;
  std::shared_ptr<RawMouseReaderState> shared_;  // shared with the reading threads
  ReadingThreads threads_;
};

}  // namespace k5w
