#pragma once

#include <atomic>

namespace k5w {

// Asks the device work of one thread to stop, as the window's device thread is asked when the
// window closes. From then on every new claim of the device on that thread gives up at once,
// without a word to the user, and a wait for another program ends; so the work runs to its end
// without beginning another exchange. An exchange under way ends as usual: no write is cut in
// two, and the two chunks of the button map go under one claim.
class StopRequest {
 public:
  void Request() { requested_ = true; }
  bool Requested() const { return requested_; }

 private:
  std::atomic<bool> requested_{false};
};

// The calling thread's device work stops once request has been made; null: it never stops.
void WatchStopRequest(const StopRequest* request);
bool StopRequested();

}  // namespace k5w
