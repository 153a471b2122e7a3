#pragma once

#include "settings_record.h"

namespace k5w::test {

// Changes of one group each, to values a profile may hold: a profile saved with one of them
// differs from the mouse in that group alone.
inline void ChangeSensor(SettingsRecord& record) {
  record.angleSnapping ^= 1;
}
inline void ChangeGeneral(SettingsRecord& record) {
  record.motionSync ^= 1;
}
inline void ChangeButtons(SettingsRecord& record) {
  record.buttons[kSlotMiddle] = record.buttons[kSlotLeft];
}

}  // namespace k5w::test
