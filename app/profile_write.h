#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "connection.h"
#include "group_difference.h"
#include "settings_record.h"

namespace k5w {

// What a profile comes to on the mouse. On the cable the mouse keeps the rate it runs at through
// the receiver, as the window's own "APPLY" does there: the profile's rate is neither written
// nor compared.
inline SettingsRecord ProfileOnMouse(const SettingsRecord& profile, const SettingsRecord& held,
                                     Connection connection) {
  SettingsRecord onMouse = profile;
  if (connection == Connection::Wired) onMouse.pollingRate = held.pollingRate;
  return onMouse;
}

// Whether the mouse, as the window knows it, holds the profile.
inline bool HoldsProfile(const SettingsRecord& held, Connection connection,
                         const SettingsRecord& profile) {
  return DifferingGroups(ProfileOnMouse(profile, held, connection), held).empty();
}

// How the window's write of a profile's groups ended.
struct ProfileWrite {
  enum class End {
    kNoMouse,  // nothing to write to
    kEqual,    // the mouse holds the profile already: nothing written
    kWritten,  // every differing group confirmed
    kRefused,  // the mouse did not confirm groups[written]
    kHeld,     // another program held the device: nothing sent
  };
  End end = End::kNoMouse;
  // The groups in which the profile differed, in the order they are written.
  std::vector<SettingGroup> groups;
  // How many of them, from the first, the mouse confirmed.
  size_t written = 0;
  // For kHeld: who held the device, in the words of the device-held message.
  std::string holder;
};

}  // namespace k5w
