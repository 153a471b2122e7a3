#pragma once

#include "settings_record.h"

namespace k5w {

// When the mouse is read again, the user's edits that were not yet applied stay on top of what
// was read: every field in which `edited` differs from `applied` is copied into `read`. A
// button's action (its action code, code and both parameters) counts as one field, so that an
// action is never mixed from two; its click filter is a field of its own.
void KeepUnappliedEdits(const SettingsRecord& edited, const SettingsRecord& applied,
                        SettingsRecord& read);

}  // namespace k5w
