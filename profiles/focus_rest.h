#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "clock.h"
#include "profile_rules.h"

namespace k5w {

// How long the focus rests on one program before its rule switches the mouse: Alt+Tab through
// a row of windows passes each in well under this, and a switch costs writes to the mouse.
inline constexpr Millis kFocusRest{300};

// Turns focus changes into profile switches by the rules. It owns no timer: the caller tells
// it the time with each event, arms one timer for Deadline() and calls Expire when it fires.
// Not thread-safe; the window's thread alone drives it.
class FocusRest {
 public:
  explicit FocusRest(ProfileRules rules = {}) : rules_(std::move(rules)) {}

  // New rules count from the next focus change.
  void SetRules(ProfileRules rules) { rules_ = std::move(rules); }

  // The focus moved to program at the time given. A window of this tool (ours) never causes a
  // switch and cancels one that waits.
  void Focused(std::string_view program, bool ours, Millis at);

  // When Expire has a switch to give; none while no switch waits.
  std::optional<Millis> Deadline() const;

  // The profile to switch to, once the rest is over: given once for each rest. Before the
  // deadline it gives nothing and the deadline stands (a timer may fire early).
  std::optional<std::string> Expire(Millis now);

  // The profile the mouse was switched to by any means (the window, the tray, a key, k5wctl),
  // or none when it holds something else; a focus change to a program that asks for this
  // profile then switches nothing. Expire records its own switch here itself.
  void SwitchedTo(std::optional<std::string> profile);

 private:
  struct Waiting {
    std::string profile;
    Millis deadline;
  };

  ProfileRules rules_;
  std::optional<Waiting> waiting_;
  std::optional<std::string> switchedTo_;
};

}  // namespace k5w
