/*
 * Names the state file inside the user's runtime folder, or yields nothing when UserRuntimeDir
 * finds no folder.
 */
#include "runtime_dir.h"
#include "sim_state_file.h"

namespace k5w::sim {

namespace {
constexpr std::string_view kFileName = "k5w-sim-state";
}  // namespace

std::optional<std::filesystem::path> SimStatePath() {
  const std::optional<std::string> dir = UserRuntimeDir();
  if (!dir) return std::nullopt;
  return std::filesystem::path(*dir) / kFileName;
}

}  // namespace k5w::sim
