/*
 * Tests FocusRest, which turns focus changes into profile switches once a program has kept the
 * focus for the rest time. Times are passed in as plain milliseconds, so no test sleeps. Focused
 * starts a rest, Deadline tells when it ends, and Expire, called as the timer would call it,
 * returns the profile to switch to or nothing. Play feeds a list of steps to one FocusRest in
 * order, while SwitchedTo and SetRules are called directly between such lists.
 */
#include "focus_rest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace k5w {
namespace {

using std::chrono_literals::operator""ms;

// No rule matches xterm, so it serves as the program without a profile. firefox and code share
// Desktop, so moving from one to the other needs no switch.
ProfileRules Rules() {
  ProfileRules rules;
  rules.rules = {
      {"steam_app_*", ProgramMatch::kPattern, "Games"},
      {"firefox", ProgramMatch::kExact, "Desktop"},
      {"code", ProgramMatch::kExact, "Desktop"},
      {"blender", ProgramMatch::kExact, "Drawing"},
  };
  return rules;
}

// One event of a sequence: a focus change, or the window's timer firing.
struct Step {
  enum Kind { kFocus, kOurs, kTimer } kind;
  Millis at;
  std::string program;                    // for a focus change
  std::optional<std::string> switchesTo;  // for the timer
};

Step Focus(Millis at, std::string program) {
  return {Step::kFocus, at, std::move(program), std::nullopt};
}
// What marks the window as this tool's own is the kind, which Play turns into the flag for
// Focused, not the program name.
Step Ours(Millis at) {
  return {Step::kOurs, at, "k5w-config", std::nullopt};
}
Step Timer(Millis at, std::optional<std::string> switchesTo = std::nullopt) {
  return {Step::kTimer, at, "", std::move(switchesTo)};
}

// Runs the steps and checks each firing of the timer; the deadline after each focus change is
// the one the window's timer would be armed for.
void Play(FocusRest& rest, const std::vector<Step>& steps) {
  for (size_t index = 0; index < steps.size(); ++index) {
    const Step& step = steps[index];
    SCOPED_TRACE("step " + std::to_string(index + 1));
    if (step.kind == Step::kTimer) {
      // Firings that expect nothing are checked too, so a switch that comes early or twice fails
      // the test.
      EXPECT_EQ(rest.Expire(step.at), step.switchesTo);
    } else {
      rest.Focused(step.program, step.kind == Step::kOurs, step.at);
    }
  }
}

TEST(FocusRestTest, AProgramThatKeepsTheFocusForTheRestSwitchesOnceToItsProfile) {
  FocusRest rest(Rules());
  EXPECT_EQ(rest.Deadline(), std::nullopt);
  rest.Focused("steam_app_730", false, 1000ms);
  EXPECT_EQ(rest.Deadline(), 1000ms + kFocusRest);
  // The focus came at 1000 ms and the rest lasts 300 ms: 1299 is one too early, 1300 switches, and
  // later firings return nothing because the rest is used up.
  Play(rest, {Timer(1299ms), Timer(1300ms, "Games"), Timer(1301ms), Timer(5000ms)});
  EXPECT_EQ(rest.Deadline(), std::nullopt);
}

TEST(FocusRestTest, SequencesOfFocusChanges) {
  struct Case {
    std::string name;
    std::vector<Step> steps;
  };
  // Each rest counts from the latest focus change. In the first case blender comes at 320 ms, so
  // 619 is too early and 620 switches. In the short visit, blender's second rest ends at 1400 ms,
  // but Drawing is already the last profile, so nothing is returned.
  const std::vector<Case> cases = {
      {"Alt+Tab through five programs switches once, to the last",
       {Focus(0ms, "firefox"), Focus(80ms, "steam_app_730"), Focus(160ms, "code"),
        Focus(240ms, "xterm"), Focus(320ms, "blender"), Timer(400ms), Timer(619ms),
        Timer(620ms, "Drawing"), Timer(1000ms)}},
      {"Alt+Tab ending on a program without a rule switches nothing",
       {Focus(0ms, "firefox"), Focus(100ms, "xterm"), Timer(300ms), Timer(400ms)}},
      {"a window of this tool cancels the switch that waits",
       {Focus(0ms, "blender"), Ours(100ms), Timer(300ms), Timer(400ms)}},
      {"leaving this tool's window for a program waits the rest again",
       {Focus(0ms, "blender"), Ours(100ms), Focus(200ms, "blender"), Timer(300ms),
        Timer(500ms, "Drawing")}},
      {"the profile last switched to is not switched to again",
       {Focus(0ms, "firefox"), Timer(300ms, "Desktop"), Focus(1000ms, "code"), Timer(1300ms),
        Focus(2000ms, "xterm"), Timer(2300ms), Focus(3000ms, "firefox"), Timer(3300ms),
        Focus(4000ms, "blender"), Timer(4300ms, "Drawing"), Focus(5000ms, "code"),
        Timer(5300ms, "Desktop")}},
      {"a short visit elsewhere switches nothing",
       {Focus(0ms, "blender"), Timer(300ms, "Drawing"), Focus(1000ms, "firefox"),
        Focus(1100ms, "blender"), Timer(1400ms)}},
      {"the rest starts again with each focus change",
       {Focus(0ms, "firefox"), Focus(299ms, "firefox"), Timer(300ms), Timer(599ms, "Desktop")}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    // Each case needs its own object, since the last profile switched to is remembered from step
    // to step.
    FocusRest rest(Rules());
    Play(rest, each.steps);
  }
}

TEST(FocusRestTest, ASwitchByOtherMeansCountsAsTheLastOne) {
  FocusRest rest(Rules());
  rest.SwitchedTo("Drawing");
  Play(rest, {Focus(0ms, "blender"), Timer(300ms)});
  EXPECT_EQ(rest.Deadline(), std::nullopt);

  // Applied from the tray while the focus rests: the rest ends without a switch.
  rest.Focused("firefox", false, 1000ms);
  // Desktop is also what firefox's rule names, so nothing is left to do when the rest would have
  // ended at 1300 ms.
  rest.SwitchedTo("Desktop");
  EXPECT_EQ(rest.Expire(1300ms), std::nullopt);

  // The mouse holds something else now (edited in the window): the rule applies again.
  rest.SwitchedTo(std::nullopt);
  // Without the reset this would return nothing, because Desktop was the last profile.
  Play(rest, {Focus(2000ms, "code"), Timer(2300ms, "Desktop")});
}

TEST(FocusRestTest, TheDefaultProfileServesProgramsWithoutARuleAndNewRulesCountFromTheNextFocus) {
  ProfileRules rules = Rules();
  rules.defaultProfile = "Desktop";
  FocusRest rest(rules);
  // xterm falls to the default, Desktop. The rule for firefox names Desktop too, so its rest ends
  // without a switch.
  Play(rest,
       {Focus(0ms, "xterm"), Timer(300ms, "Desktop"), Focus(1000ms, "firefox"), Timer(1300ms)});
  // With no rules left, firefox falls to the new default, Games.
  rules.rules.clear();
  rules.defaultProfile = "Games";
  rest.SetRules(rules);
  Play(rest, {Focus(2000ms, "firefox"), Timer(2300ms, "Games")});
}

}  // namespace
}  // namespace k5w
