#pragma once

#include <atomic>

namespace k5w::cli {

// Makes the system's requests to stop (SIGINT and SIGTERM; Ctrl+C and Ctrl+Break on Windows)
// set the returned flag instead of ending the process, so that a command running until
// interrupted can end in order.
const std::atomic<bool>& CatchStopSignals();

}  // namespace k5w::cli
