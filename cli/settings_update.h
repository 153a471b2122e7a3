#pragma once

#include <span>
#include <string>
#include <vector>

#include "command.h"
#include "device_session.h"
#include "group_difference.h"
#include "setting_table.h"
#include "settings_record.h"

namespace k5w::cli {

// The groups the assignments belong to whose payload differs between the two records, in the
// order they are written: sensor, general, buttons.
std::vector<SettingGroup> ChangedGroups(const SettingsRecord& before, const SettingsRecord& after,
                                        std::span<const Assignment> assignments);

// Writes the groups in the order given. On a failure the message also says which groups were
// written and which were not.
DeviceError WriteGroups(DeviceSession& session, const SettingsRecord& record,
                        std::span<const SettingGroup> groups);

// Reads the configuration back and finds each of the settings whose value there differs from
// wanted.
struct ReadBack {
  DeviceError error;
  SettingsRecord held;
  std::vector<const Setting*> notTaken;
};
ReadBack ReadBackSettings(DeviceSession& session, const SettingsRecord& wanted,
                          std::span<const Setting* const> settings);

// Names each setting the mouse did not take on the error stream, "the mouse did not take cpi1.x:
// set 1650, the mouse holds 400", and returns the exit code that follows.
int ReportNotTaken(CommandContext& context, const ReadBack& readBack, const SettingsRecord& wanted);

}  // namespace k5w::cli
