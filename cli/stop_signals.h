#pragma once

#include <atomic>

namespace k5w::cli {

// Makes the system's requests to stop (SIGINT and SIGTERM; Ctrl+C and Ctrl+Break on Windows)
// set the returned flag instead of ending the process, so that a command running until
// interrupted can end in order.
const std::atomic<bool>& CatchStopSignals();

// Linux: makes SIGINT and SIGTERM remove the new file of a write under way (a backup, the
// simulated devices' state) and then end the process as they would have. CatchStopSignals
// takes their place for a command that ends in order.
void RemoveUnfinishedFilesOnStop();

}  // namespace k5w::cli
