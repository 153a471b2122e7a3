#include "settings_update.h"

#include <algorithm>

namespace k5w::cli {

namespace {
bool PayloadDiffers(SettingGroup group, const SettingsRecord& a, const SettingsRecord& b) {
  switch (group) {
    case SettingGroup::kSensor:
      return PackSensorPayload(a) != PackSensorPayload(b);
    case SettingGroup::kGeneral:
      return PackGeneralPayload(a) != PackGeneralPayload(b);
    case SettingGroup::kButtons:
      return PackButtonPayload(a) != PackButtonPayload(b);
  }
  return true;
}

std::string ValueOrUnknown(const Setting& setting, const SettingsRecord& record) {
  return setting.value(record).value_or("unknown");
}
}  // namespace

std::vector<SettingGroup> ChangedGroups(const SettingsRecord& before, const SettingsRecord& after,
                                        std::span<const Assignment> assignments) {
  std::vector<SettingGroup> groups;
  for (SettingGroup group : kAllGroups) {
    const bool assigned = std::ranges::any_of(assignments, [group](const Assignment& assignment) {
      return assignment.setting->group == group;
    });
    if (assigned && PayloadDiffers(group, before, after)) groups.push_back(group);
  }
  return groups;
}

DeviceError WriteGroups(DeviceSession& session, const SettingsRecord& record,
                        std::span<const SettingGroup> groups) {
  for (size_t i = 0; i < groups.size(); ++i) {
    DeviceError error = session.Write(groups[i], record);
    if (!error) continue;
    const std::span<const SettingGroup> written = groups.first(i);
    error.message += " Written: " + (written.empty() ? "none" : GroupList(written)) +
                     ". Not written: " + GroupList(groups.subspan(i)) + ".";
    return error;
  }
  return {};
}

ReadBack ReadBackSettings(DeviceSession& session, const SettingsRecord& wanted,
                          std::span<const Setting* const> settings) {
  ReadBack result;
  ConfigBlock block{};
  result.error = session.ReadBlock(block);
  if (result.error) {
    result.error.message =
        "The settings were written, but reading them back failed: " + result.error.message;
    return result;
  }
  SettingsRecord held;
  ParseBlock(block, held);
  for (const Setting* setting : settings) {
    const std::string set = ValueOrUnknown(*setting, wanted);
    const std::string holds = ValueOrUnknown(*setting, held);
    if (set != holds) {
      result.notTaken.push_back(setting->name + ": set " + set + ", the mouse holds " + holds);
    }
  }
  return result;
}

std::string GroupList(std::span<const SettingGroup> groups) {
  std::string list;
  for (SettingGroup group : groups) {
    if (!list.empty()) list += ", ";
    list += GroupName(group);
  }
  return list;
}

}  // namespace k5w::cli
