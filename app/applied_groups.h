#pragma once

#include <cstdint>
#include <functional>

#include "settings_record.h"

namespace k5w {

// What the mouse confirmed of a write: copies exactly the confirmed fields from one record to
// another. Empty when it confirmed nothing.
using ConfirmedFields = std::function<void(const SettingsRecord& from, SettingsRecord& to)>;

// The writes "APPLY" sends, each of one group of `written`. They run on the device thread and
// touch no record of the window.
ConfirmedFields WriteSensorGroup(const SettingsRecord& written, uint16_t delay);
ConfirmedFields WriteGeneralGroup(const SettingsRecord& written, uint16_t delay);
// The two chunks of the button map count each on its own, with the four slots it carries.
ConfirmedFields WriteButtonGroup(const SettingsRecord& written, uint16_t delay);

}  // namespace k5w
