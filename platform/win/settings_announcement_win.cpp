#include "settings_announcement.h"

namespace k5w {

// Windows has no session bus to announce on.
void AnnounceSettingsWritten(const std::string&) {}

}  // namespace k5w
