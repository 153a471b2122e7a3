#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace k5w::bench {

// A new folder of the benchmark's own for what the tool keeps in the runtime directory (its
// close-request socket, the simulated devices' state), so that a running copy of the tool is
// left alone. Empty, with the reason on stderr, where it cannot be made.
inline std::string MakePrivateRuntimeDir(const std::string& program) {
  std::string pattern = "/tmp/" + program + "-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror((program + ": mkdtemp").c_str());
    return {};
  }
  return pattern;
}

}  // namespace k5w::bench
