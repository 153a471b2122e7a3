#pragma once

#include <string>
#include <string_view>

#include "command.h"
#include "settings_record.h"

namespace k5w::cli {

// Which groups of saved settings go to the mouse.
enum class SavedGroups : bool {
  kAll,        // restore: every group, whatever the mouse holds
  kDiffering,  // a profile: only the groups in which the mouse holds something else
};

// Writes saved settings to the mouse as restore does: under one device claim, after a check of
// the saved polling rate against the cable's, then reads them back and names each setting the
// mouse did not take. The JSON line reports source under key ("restored": FILE).
int WriteSavedSettings(CommandContext& context, const SettingsRecord& saved, SavedGroups which,
                       std::string_view key, const std::string& source);

}  // namespace k5w::cli
