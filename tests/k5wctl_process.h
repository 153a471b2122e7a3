#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace k5w::test {

struct ProcessResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Runs the built k5wctl (K5WCTL_PATH) with the arguments and waits for it. Its simulated
// devices keep their state in folder (as the runtime directory on Linux, the local application
// data on Windows), and its output is taken through files there.
ProcessResult RunK5wctlProcess(const std::vector<std::string>& arguments,
                               const std::filesystem::path& folder);

}  // namespace k5w::test
