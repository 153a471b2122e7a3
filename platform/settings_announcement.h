#pragma once

#include <string>

namespace k5w {

// Tells every program of the user's session that the mouse's settings were written, so that
// each window showing them reads the mouse again: a broadcast on the session bus, nobody owning
// a name for it, whose argument is the name of the k5wctl command that wrote. Without a session
// bus, or on one that fails or stays silent, nothing is sent and nothing is said: the write it
// follows has succeeded either way, and the caller's result must not depend on who listens.
void AnnounceSettingsWritten(const std::string& command);

}  // namespace k5w
