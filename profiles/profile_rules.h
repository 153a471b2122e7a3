#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace k5w {

enum class ProgramMatch : bool {
  kExact,    // the program's class as a whole, in either letter case
  kPattern,  // a pattern of the program's class, with "*" and "?" (glob_match.h)
};

// "When PROGRAM is in front, switch to PROFILE." Programs are named as the window system names
// them: the class of WM_CLASS on X11, the application ID on Wayland ("steam_app_730", "firefox").
struct ProfileRule {
  std::string program;
  ProgramMatch match = ProgramMatch::kExact;
  std::string profile;

  bool operator==(const ProfileRule&) const = default;
};

// When the mouse switches profiles by itself, and by which keys.
struct ProfileRules {
  std::vector<ProfileRule> rules;                  // the first that matches the program wins
  std::optional<std::string> defaultProfile;       // for a program no rule matches
  std::map<std::string, std::string> profileKeys;  // profile name: its key ("Ctrl+Alt+1")
  std::optional<std::string> cycleKey;             // switches to the next profile in name order
  // Whether the active profile is applied again when the mouse may have lost it (after sleep).
  bool keepOnMouse = false;

  bool operator==(const ProfileRules&) const = default;
};

}  // namespace k5w
