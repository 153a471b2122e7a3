#pragma once

#include <string>

namespace k5w {

// The broadcast that tells every program of the user's session that another program wrote the
// mouse's settings, so that each window showing them reads the mouse again. Nobody owns a name
// for it; the argument is the name of the k5wctl command that wrote.
inline constexpr char kAnnouncementPath[] = "/org/k5w/config";
inline constexpr char kAnnouncementInterface[] = "org.k5w.config.Changes";
inline constexpr char kSettingsWrittenSignal[] = "SettingsWritten";

// Sends the broadcast on the user's session bus. Without a session bus, or on one that fails or
// stays silent, nothing is sent and nothing is said: the write it follows has succeeded either
// way, and the caller's result must not depend on who listens.
void AnnounceSettingsWritten(const std::string& command);

}  // namespace k5w
