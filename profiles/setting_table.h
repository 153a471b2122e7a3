#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "connection.h"
#include "parse_result.h"
#include "settings_record.h"

namespace k5w {

// The three writes that carry the settings; each setting belongs to one of them.
enum class SettingGroup : uint8_t { kSensor, kGeneral, kButtons };
inline constexpr SettingGroup kAllGroups[] = {SettingGroup::kSensor, SettingGroup::kGeneral,
                                              SettingGroup::kButtons};
std::string_view GroupName(SettingGroup group);

// The window's page that shows a setting.
enum class SettingPage : uint8_t { kBasic, kAdvanced, kButtonMapping, kPower };
std::string_view PageTitle(SettingPage page);

struct Setting;

// One NAME=VALUE from the command line, checked and ready to apply to a record.
struct Assignment {
  const Setting* setting = nullptr;
  std::string value;                // the value set, in the syntax set reads (CPI values rounded)
  std::string note;                 // how it differs from the value given, e.g. "rounded from 1625"
  std::vector<std::string> fields;  // what it changes; two assignments may not share one
  std::function<void(SettingsRecord&)> apply;
  bool refusedOnCable = false;  // the mouse on its cable runs at 1000 Hz only
};

struct Setting {
  std::string name;
  std::string label;            // the page's name for it
  std::string leftHandedLabel;  // the label in left-handed mode, where it differs
  SettingPage page = SettingPage::kBasic;
  SettingGroup group = SettingGroup::kSensor;
  std::string allowed;        // the values it takes, for messages and help
  bool shown = true;          // false for cpiN, a shorthand for cpiN.x and cpiN.y
  bool appliedFirst = false;  // left-handed: rearranges the buttons the others then edit
  std::function<Parsed<Assignment>(std::string_view value)> parse;
  // The record's value in the syntax set reads; nullopt when it is none of the allowed values.
  std::function<std::optional<std::string>(const SettingsRecord&)> value;
  // The record's bytes for the setting as they are, for a value that is none of the allowed
  // ones; absent where value always finds one.
  std::function<std::string(const SettingsRecord&)> stored;
  // The page's text for the value, where it differs from value.
  std::function<std::string(const SettingsRecord&, Connection)> text;
};

// Every setting, in the order of the pages.
std::span<const Setting> Settings();
const Setting* FindSetting(std::string_view name);

// The value as the page shows it, "unknown" for a value the pages do not know.
std::string DisplayText(const Setting& setting, const SettingsRecord& record,
                        Connection connection);
// The label as the page shows it for this record.
std::string DisplayLabel(const Setting& setting, const SettingsRecord& record);
// The value in the syntax set reads, else as it is stored: "1650", or "304" for a CPI that is
// no step of 50.
std::string FoundText(const Setting& setting, const SettingsRecord& record);

// Parses NAME=VALUE arguments; refuses unknown names, bad values and two values for one field,
// naming every bad argument and what is allowed.
Parsed<std::vector<Assignment>> ParseAssignments(std::span<const std::string> arguments);

// Refuses what the connection cannot take: polling 2000 or 4000 on the cable.
std::optional<InputError> CheckConnection(std::span<const Assignment> assignments,
                                          Connection connection);
// The same for a whole record about to be written over the one the mouse holds, e.g. from a
// backup: a rate the cable cannot run is refused where it would change the rate held. Like set,
// which writes the rate held back with the other general settings, a backup taken of the same
// mouse restores on the cable.
std::optional<InputError> CheckConnection(const SettingsRecord& wanted, const SettingsRecord& held,
                                          Connection connection);

// Applies left-handed first, then the others in the order given.
void ApplyAssignments(std::span<const Assignment> assignments, SettingsRecord& record);

// The settings shown whose value in the record is none of the allowed values, e.g. in a backup
// file.
std::vector<const Setting*> SettingsOutOfRange(const SettingsRecord& record);

}  // namespace k5w
