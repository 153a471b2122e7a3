#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "file_error.h"
#include "sim_model.h"

namespace k5w::sim {

// What a simulated session leaves for the next one: which units are plugged in and the state of
// the mouse and the receiver. Lets consecutive k5wctl runs see one simulated device.
struct SimState {
  bool wiredPlugged = true;
  bool receiverPlugged = false;
  MouseState mouse;
  ReceiverState receiver;
};
bool operator==(const SimState& a, const SimState& b);

// k5w-sim-state in the user's private runtime folder ($XDG_RUNTIME_DIR, else /tmp/k5w-<uid>),
// on Windows in %LOCALAPPDATA%\k5w-config; nothing when there is no folder of this user's alone.
std::optional<std::filesystem::path> SimStatePath();
// What a front end says when SimStatePath finds no such folder.
inline constexpr char kNoPrivateStateFolder[] =
    "the simulated devices keep their state in a folder of this user's alone: $XDG_RUNTIME_DIR, "
    "else /tmp/k5w-UID (mode 0700); neither is one";

std::string FormatSimState(const SimState& state);
// nullopt for text that is not a complete state of this format.
std::optional<SimState> ParseSimState(std::string_view text);

// The state in the file; the factory-fresh state where there is none: no file, a symbolic link
// or anything but a regular file. Nothing for a damaged file: a regular file that holds no state
// of this format or is larger than any.
std::optional<SimState> ReadSimState(const std::filesystem::path& path);
// As ReadSimState, with the factory-fresh state for a damaged file.
SimState LoadSimState(const std::filesystem::path& path);

// A damaged state file, moved out of the way so that it can be looked at.
struct DamagedState {
  std::filesystem::path keptAs;  // where it is now; empty when it stayed
  FileError error;               // why it stayed
};
// Renames the damaged file at path to the first free name of "NAME.damaged", "NAME.damaged-2",
// and so on, never replacing a file.
DamagedState SetDamagedStateAside(const std::filesystem::path& path);
// "the simulated devices' state in FILE was damaged; it is kept beside it as NAME.damaged, and
// the devices start from factory values"; shownPath: the state file's name as it is to be shown.
std::string DamagedStateText(std::string_view shownPath, const DamagedState& damaged);

// Replaces the file whole or not at all; a symbolic link or anything but a regular file at path
// is refused. Its writers hold the state's lock, so the new files of writes of it found beside
// it were left by killed ones: they are removed first.
FileError SaveSimState(const std::filesystem::path& path, const SimState& state);

SimState CaptureSimState(const SimModel& model);
void ApplySimState(SimModel& model, const SimState& state);

}  // namespace k5w::sim
