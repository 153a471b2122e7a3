#include "trace_sink.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>

namespace k5w {

TransferTrace::LineSink OpenTraceSink(const std::string& target, std::string& error) {
  if (target.empty()) {
    return [](const std::string& line) { std::cerr << line << std::endl; };
  }
  // Shared with the sink: reading threads may trace after the window has gone.
  auto file = std::make_shared<std::ofstream>(target, std::ios::out | std::ios::trunc);
  if (!*file) {
    error = "cannot write the trace to " + target + ": " + std::strerror(errno);
    return {};
  }
  return [file](const std::string& line) { *file << line << std::endl; };
}

}  // namespace k5w
