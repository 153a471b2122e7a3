#pragma once

#include <string>

#include "transfer_trace.h"

namespace k5w {

// Where the window writes its transfer trace: standard error for an empty target, else the
// file named, emptied first. Every line is flushed at once, so that the trace ends with the
// last transfer however the window ends. An empty sink, with the reason in error, when the
// file cannot be written.
TransferTrace::LineSink OpenTraceSink(const std::string& target, std::string& error);

}  // namespace k5w
