#include "trace_sink.h"

#include <iostream>
#include <memory>

#include "output_file.h"
#include "quoted_text.h"

namespace k5w {

namespace {
// Shared with the sink: reading threads may trace after the window has gone. The trace calls
// its sink under its own lock, one line at a time.
struct TraceFile {
  OutputFile file;
  std::string shownName;
  bool failed = false;
};

std::string CannotWrite(const std::string& shownName, const FileError& error) {
  return "cannot write the trace to " + shownName + ": " + error.cause;
}
}  // namespace

TransferTrace::LineSink OpenTraceSink(const std::string& target, std::string& error) {
  if (target.empty()) {
    return [](const std::string& line) { std::cerr << line << std::endl; };
  }
  auto trace = std::make_shared<TraceFile>();
  trace->shownName = Escaped(target);
  if (FileError opened = trace->file.Open(target); opened.failed()) {
    error = CannotWrite(trace->shownName, opened);
    return {};
  }
  return [trace](const std::string& line) {
    if (trace->failed) return;
    if (FileError written = trace->file.Write(line + '\n'); written.failed()) {
      // A trace with lines missing would mislead: it ends at the first line that was lost.
      trace->failed = true;
      std::cerr << "k5w-config: " << CannotWrite(trace->shownName, written) << "; tracing stops"
                << std::endl;
    }
  };
}

}  // namespace k5w
