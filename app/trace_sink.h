#pragma once

#include <string>

#include "transfer_trace.h"

namespace k5w {

// Where the window writes its transfer trace: standard error for an empty target, else the
// file named, emptied first (a regular file or a new one; see OutputFile). Every line is written
// at once, so that the trace ends with the last transfer however the window ends. When a line
// cannot be written the trace stops there, and standard error says so once. An empty sink, with
// the reason in error, when the file cannot be opened.
TransferTrace::LineSink OpenTraceSink(const std::string& target, std::string& error);

}  // namespace k5w
