/*
 * Carries a change of settings to the device in steps: pick the groups whose payload really
 * changed, write them in order, read the configuration back and report the settings that did not
 * stick. The steps share the wanted SettingsRecord. A device failure comes back as a DeviceError
 * with its message extended, while a setting the mouse did not take is no error but an entry in
 * notTaken.
 */
#include "settings_update.h"

#include <algorithm>

namespace k5w::cli {

std::vector<SettingGroup> ChangedGroups(const SettingsRecord& before, const SettingsRecord& after,
                                        std::span<const Assignment> assignments) {
  std::vector<SettingGroup> groups;
  for (SettingGroup group : kAllGroups) {
    const bool assigned = std::ranges::any_of(assignments, [group](const Assignment& assignment) {
      return assignment.setting->group == group;
    });
    // Both tests are needed: a group that differs without being assigned is left out, and so is
    // one assigned the values it already holds.
    if (assigned && GroupDiffers(group, before, after)) groups.push_back(group);
  }
  return groups;
}

DeviceError WriteGroups(DeviceSession& session, const SettingsRecord& record,
                        std::span<const SettingGroup> groups) {
  for (size_t i = 0; i < groups.size(); ++i) {
    DeviceError error = session.Write(groups[i], record);
    if (!error) continue;
    // The group that failed counts as not written: with three groups and a failure at i = 1, one
    // is listed as written and two as not.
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
  ParseBlock(block, result.held);
  for (const Setting* setting : settings) {
    if (FoundText(*setting, wanted) != FoundText(*setting, result.held)) {
      result.notTaken.push_back(setting);
    }
  }
  return result;
}

int ReportNotTaken(CommandContext& context, const ReadBack& readBack,
                   const SettingsRecord& wanted) {
  for (const Setting* setting : readBack.notTaken) {
    PrintError(context, "the mouse did not take " + setting->name + ": set " +
                            FoundText(*setting, wanted) + ", the mouse holds " +
                            FoundText(*setting, readBack.held));
  }
  return readBack.notTaken.empty() ? kExitOk : kExitDeviceFailure;
}

}  // namespace k5w::cli
