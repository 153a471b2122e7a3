/*
 * Merges three settings records value by value, changing the third in place. MergeValues walks the
 * records and passes each matching triple to a rule; the two public functions differ only in that
 * rule. A field missing from the walk is never merged, so a new field of SettingsRecord has to be
 * added there.
 */
#include "unapplied_edits.h"

#include <tuple>

namespace k5w {

namespace {
// A button's action as one value, to compare or to assign.
template <typename Button>
auto Action(Button& b) {
  // The tuple holds references, so comparing two compares all four members, and assigning to one
  // writes all four into the button it was made from.
  return std::tie(b.action, b.code, b.param1, b.param2);
}

// Calls merge(edited, applied, read) for each value of the record that the user edits as one.
template <typename Merge>
void MergeValues(const SettingsRecord& edited, const SettingsRecord& applied, SettingsRecord& read,
                 Merge merge) {
  const auto each = [&](auto field) { merge(edited.*field, applied.*field, read.*field); };
  using R = SettingsRecord;
  each(&R::header);
  each(&R::pollingRate);
  each(&R::powerSaving);
  each(&R::deepSleep);
  each(&R::filterFlags);
  each(&R::preserved0D);
  each(&R::cpiLevelCount);
  each(&R::preserved07);
  each(&R::angleSnapping);
  each(&R::rippleControl);
  each(&R::motionSync);
  each(&R::liftOffLed);
  each(&R::liftOffDistance);
  each(&R::preserved0F);
  for (size_t i = 0; i < kCpiLevelCount; ++i) {
    const CpiLevel& e = edited.cpiLevels[i];
    const CpiLevel& a = applied.cpiLevels[i];
    CpiLevel& r = read.cpiLevels[i];
    merge(e.xyDiffer, a.xyDiffer, r.xyDiffer);
    merge(e.cpiX, a.cpiX, r.cpiX);
    merge(e.cpiY, a.cpiY, r.cpiY);
  }
  for (size_t j = 0; j < kButtonSlotCount; ++j) {
    const ButtonAssignment& e = edited.buttons[j];
    const ButtonAssignment& a = applied.buttons[j];
    ButtonAssignment& r = read.buttons[j];
    // Action(r) is a temporary, which is why the rules take their last parameter as auto&&; a
    // plain auto& would not bind to it.
    merge(Action(e), Action(a), Action(r));
    merge(e.clickFilter, a.clickFilter, r.clickFilter);
  }
}
}  // namespace

void KeepUnappliedEdits(const SettingsRecord& edited, const SettingsRecord& applied,
                        SettingsRecord& read) {
  MergeValues(edited, applied, read, [](const auto& e, const auto& a, auto&& r) {
    // With applied 5 and edited 8, a read value of 5 becomes 8, while a read value of 6 stays 6.
    if (e != a && r == a) r = e;
  });
}

void PutEditsOnTop(const SettingsRecord& edited, const SettingsRecord& applied,
                   SettingsRecord& held) {
  MergeValues(edited, applied, held, [](const auto& e, const auto& a, auto&& r) {
    // With applied 5 and edited 8, the held value becomes 8 even if it was 6; with edited 5 it
    // stays 6.
    if (e != a) r = e;
  });
}

}  // namespace k5w
