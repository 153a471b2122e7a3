#include "stop_request.h"

namespace k5w {

namespace {
// Each thread watches its own request: the window's device thread the window's, every other
// thread none.
thread_local const StopRequest* t_request = nullptr;
}  // namespace

void WatchStopRequest(const StopRequest* request) {
  t_request = request;
}

bool StopRequested() {
  return t_request != nullptr && t_request->Requested();
}

}  // namespace k5w
