#pragma once

#include "settings_record.h"

namespace k5w {

// When the mouse is read again, the user's edits that were not yet applied stay on top of what
// was read, where the mouse still holds what they were made against: every field in which
// `edited` differs from `applied` and `read` equals `applied` is copied into `read`. Where the
// mouse now holds something else (another program changed it, another mouse came) what it holds
// wins, so no edit moves from one mouse to another. A button's action (its action code, code and
// both parameters) counts as one field, so that an action is never mixed from two; its click
// filter is a field of its own.
void KeepUnappliedEdits(const SettingsRecord& edited, const SettingsRecord& applied,
                        SettingsRecord& read);

}  // namespace k5w
