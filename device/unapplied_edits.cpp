#include "unapplied_edits.h"

#include <tuple>

namespace k5w {

namespace {
template <typename T>
void Keep(const T& edited, const T& applied, T& read) {
  if (edited != applied && read == applied) read = edited;
}

template <auto... Fields, typename Record>
void KeepFields(const Record& edited, const Record& applied, Record& read) {
  (Keep(edited.*Fields, applied.*Fields, read.*Fields), ...);
}

// A button's action as one value, to compare or to assign.
template <typename Button>
auto Action(Button& b) {
  return std::tie(b.action, b.code, b.param1, b.param2);
}
}  // namespace

void KeepUnappliedEdits(const SettingsRecord& edited, const SettingsRecord& applied,
                        SettingsRecord& read) {
  using R = SettingsRecord;
  KeepFields<&R::header, &R::pollingRate, &R::powerSaving, &R::deepSleep, &R::filterFlags,
             &R::preserved0D, &R::cpiLevelCount, &R::preserved07, &R::angleSnapping,
             &R::rippleControl, &R::motionSync, &R::liftOffLed, &R::liftOffDistance,
             &R::preserved0F>(edited, applied, read);
  for (size_t i = 0; i < kCpiLevelCount; ++i) {
    KeepFields<&CpiLevel::xyDiffer, &CpiLevel::cpiX, &CpiLevel::cpiY>(
        edited.cpiLevels[i], applied.cpiLevels[i], read.cpiLevels[i]);
  }
  for (size_t j = 0; j < kButtonSlotCount; ++j) {
    const ButtonAssignment& e = edited.buttons[j];
    const ButtonAssignment& a = applied.buttons[j];
    ButtonAssignment& r = read.buttons[j];
    if (Action(e) != Action(a) && Action(r) == Action(a)) Action(r) = Action(e);
    KeepFields<&ButtonAssignment::clickFilter>(e, a, r);
  }
}

}  // namespace k5w
