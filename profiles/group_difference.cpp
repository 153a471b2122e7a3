/*
 * Compares two settings records by the payloads packed from them, so a field that does not change
 * a group's payload makes no difference here.
 */
#include "group_difference.h"

namespace k5w {

bool GroupDiffers(SettingGroup group, const SettingsRecord& a, const SettingsRecord& b) {
  switch (group) {
    case SettingGroup::kSensor:
      return PackSensorPayload(a) != PackSensorPayload(b);
    case SettingGroup::kGeneral:
      return PackGeneralPayload(a) != PackGeneralPayload(b);
    case SettingGroup::kButtons:
      return PackButtonPayload(a) != PackButtonPayload(b);
  }
  // A value that is none of the cases counts as different, so the group is reported rather than
  // passed over.
  return true;
}

std::vector<SettingGroup> DifferingGroups(const SettingsRecord& a, const SettingsRecord& b) {
  std::vector<SettingGroup> groups;
  for (SettingGroup group : kAllGroups) {
    if (GroupDiffers(group, a, b)) groups.push_back(group);
  }
  return groups;
}

std::string GroupList(std::span<const SettingGroup> groups) {
  std::string list;
  for (SettingGroup group : groups) {
    if (!list.empty()) list += ", ";
    list += GroupName(group);
  }
  return list;
}

}  // namespace k5w
