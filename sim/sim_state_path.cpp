#include <unistd.h>

#include <cstdlib>
#include <string>

#include "sim_state_file.h"

namespace k5w::sim {

namespace {
constexpr std::string_view kFileName = "k5w-sim-state";
}  // namespace

std::filesystem::path SimStatePath() {
  const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
  // Only an absolute runtime directory counts, as the base directory rules ask.
  if (runtimeDir != nullptr && runtimeDir[0] == '/') {
    return std::filesystem::path(runtimeDir) / kFileName;
  }
  return std::filesystem::path("/tmp") / (std::string(kFileName) + "-" + std::to_string(getuid()));
}

}  // namespace k5w::sim
