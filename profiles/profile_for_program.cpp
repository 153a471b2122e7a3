/*
 * Tries the rules in their order and stops at the first match, so a narrow rule has to stand
 * before a broad pattern that covers it too.
 */
#include "profile_for_program.h"

#include <algorithm>

#include "glob_match.h"
#include "text_match.h"

namespace k5w {

namespace {
bool Matches(const ProfileRule& rule, std::string_view program) {
  if (rule.match == ProgramMatch::kPattern) return GlobMatches(rule.program, program);
  return EqualsIgnoringCase(rule.program, program);
}
}  // namespace

std::optional<std::string> ProfileForProgram(const ProfileRules& rules, std::string_view program) {
  const auto rule = std::ranges::find_if(
      rules.rules, [program](const ProfileRule& each) { return Matches(each, program); });
  if (rule != rules.rules.end()) return rule->profile;
  // The default may be unset as well; the caller then gets none.
  return rules.defaultProfile;
}

}  // namespace k5w
