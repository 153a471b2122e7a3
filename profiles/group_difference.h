#pragma once

#include <span>
#include <string>
#include <vector>

#include "setting_table.h"
#include "settings_record.h"

namespace k5w {

// Whether the group's payload, as it is written to the mouse, differs between the two records.
bool GroupDiffers(SettingGroup group, const SettingsRecord& a, const SettingsRecord& b);

// The groups whose payload differs between the two records, in the order they are written:
// sensor, general, buttons. A profile the mouse holds already differs in none.
std::vector<SettingGroup> DifferingGroups(const SettingsRecord& a, const SettingsRecord& b);

// "sensor, general"
std::string GroupList(std::span<const SettingGroup> groups);

}  // namespace k5w
