#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "parse_result.h"
#include "profile_rules.h"

namespace k5w {

// The rules file: a JSON object naming its format and version, like the backup file, with
//   "rules": [{"program": TEXT, "match": "exact" | "pattern", "profile": NAME}, ...],
//   "defaultProfile": NAME | null, "profileKeys": {NAME: KEY, ...}, "cycleKey": KEY | null,
//   "keepOnMouse": true | false
// Each member but format and version may be left out and then holds nothing (false). Keys are
// written as Qt writes key sequences portably ("Ctrl+Alt+1"); only the window reads them.
inline constexpr std::string_view kProfileRulesFormat = "k5w-profile-rules";
inline constexpr int kProfileRulesVersion = 1;

std::string FormatProfileRules(const ProfileRules& rules);

// Reads the whole text and checks it as CheckProfileRules does; the error names the first fault.
Parsed<ProfileRules> ReadProfileRules(std::string_view text);

// Why rules cannot be kept, if they cannot: a rule without a program, a name that cannot be a
// profile's (profile_name.h), a key that is blank or holds a control character, or one key for
// two purposes.
std::optional<InputError> CheckProfileRules(const ProfileRules& rules);

}  // namespace k5w
