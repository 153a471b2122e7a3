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

// What "APPLY" writes: the user's edits on top of what the mouse holds now. Every value in which
// `edited` differs from `applied` is copied into `held`, whatever `held` has there; every other
// value stays as the mouse holds it, so that no value the user left alone is written back over
// what another program made of it. Values are the same as above.
void PutEditsOnTop(const SettingsRecord& edited, const SettingsRecord& applied,
                   SettingsRecord& held);

}  // namespace k5w
