/*
 * Delays a profile switch until the focus has stayed on a program for kFocusRest. Focused sets or
 * drops the one waiting switch, Deadline tells when it is due, and Expire hands it out once.
 */
#include "focus_rest.h"

#include "profile_for_program.h"

namespace k5w {

void FocusRest::Focused(std::string_view program, bool ours, Millis at) {
  // Any focus change cancels the waiting switch, even one to our own window or to a program
  // without a rule.
  waiting_.reset();
  if (ours) return;
  std::optional<std::string> profile = ProfileForProgram(rules_, program);
  if (!profile || profile == switchedTo_) return;
  waiting_ = Waiting{std::move(*profile), at + kFocusRest};
}

std::optional<Millis> FocusRest::Deadline() const {
  if (!waiting_) return std::nullopt;
  return waiting_->deadline;
}

std::optional<std::string> FocusRest::Expire(Millis now) {
  if (!waiting_ || now < waiting_->deadline) return std::nullopt;
  std::string profile = std::move(waiting_->profile);
  waiting_.reset();
  // Another way may have switched to it while the focus rested.
  if (profile == switchedTo_) return std::nullopt;
  switchedTo_ = profile;
  return profile;
}

void FocusRest::SwitchedTo(std::optional<std::string> profile) {
  switchedTo_ = std::move(profile);
}

}  // namespace k5w
