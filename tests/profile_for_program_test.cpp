/*
 * Checks the two steps that lead from a program's name to a profile. GlobMatches compares a name
 * with a pattern, and ProfileForProgram walks the rules in their order, falling back to the
 * default profile. Both are driven by tables of cases whose failure message carries the input.
 */
#include "profile_for_program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glob_match.h"

namespace k5w {
namespace {

TEST(GlobMatchTest, StarTakesAnyRunQuestionMarkOneByteAndLetterCaseDoesNotCount) {
  struct Case {
    std::string pattern;
    std::string text;
    bool matches;
  };
  // In "a**?" the stars may take nothing, so "ab" fits with "?" on "b", while "a" leaves no byte
  // for "?". The last case differs in the second byte of a two-byte letter, which is compared as
  // it is.
  const std::vector<Case> cases = {
      {"steam_app_*", "steam_app_730", true},
      {"steam_app_*", "steam_app_", true},
      {"steam_app_*", "steam_ap", false},
      {"steam_app_*", "Steam_App_730", true},
      {"*", "", true},
      {"", "", true},
      {"", "x", false},
      {"?", "", false},
      {"?", "a", true},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"*.exe", "game.exe", true},
      {"*.exe", "game.exe.bak", false},
      {"*a*b", "xxaxxbxxb", true},
      {"*a*b", "xxaxxbxxc", false},
      // The first "*" must give back what it took for the second part to fit.
      {"*ab*ab", "abab", true},
      {"*ab*ab", "aabab", true},
      {"**", "anything", true},
      {"a**?", "ab", true},
      {"a**?", "a", false},
      {"firefox", "firefox-esr", false},
      {"Firefox", "firefox", true},
      {"\xc3\x89", "\xc3\xa9", false},  // only ASCII letters
  };
  for (const Case& each : cases) {
    EXPECT_EQ(GlobMatches(each.pattern, each.text), each.matches)
        << each.pattern << " against " << each.text;
  }
}

TEST(ProfileForProgramTest, TheFirstMatchingRuleWinsElseTheDefaultElseNone) {
  ProfileRules rules;
  rules.rules = {
      {"steam_app_730", ProgramMatch::kExact, "CS night"},
      {"steam_app_*", ProgramMatch::kPattern, "Games"},
      {"firefox", ProgramMatch::kExact, "Desktop"},
      // Never reached for firefox: the exact rule above comes first.
      {"fire*", ProgramMatch::kPattern, "Fire"},
  };
  struct Case {
    std::string program;
    std::optional<std::string> withDefault;
    std::optional<std::string> withoutDefault;
  };
  // "steam_app_570" fails the exact first rule and falls to the pattern. "steam_app" lacks the
  // last underscore, so only the default can serve it. "Firefox" shows that exact rules ignore
  // letter case too.
  const std::vector<Case> cases = {
      {"steam_app_730", "CS night", "CS night"},
      {"steam_app_570", "Games", "Games"},
      {"steam_app_", "Games", "Games"},
      {"steam_app", "Other", std::nullopt},
      {"firefox", "Desktop", "Desktop"},
      {"firefox-esr", "Fire", "Fire"},
      {"Firefox", "Desktop", "Desktop"},
      {"steam_app_*", "Games", "Games"},  // an exact rule's text is no pattern
      {"", "Other", std::nullopt},
  };
  for (const Case& each : cases) {
    // The same rules are asked twice for each program, so the default must be set again after the
    // reset of the round before.
    rules.defaultProfile = "Other";
    EXPECT_EQ(ProfileForProgram(rules, each.program), each.withDefault) << each.program;
    rules.defaultProfile.reset();
    EXPECT_EQ(ProfileForProgram(rules, each.program), each.withoutDefault) << each.program;
  }
}

TEST(ProfileForProgramTest, AnExactRuleTakesStarsAndQuestionMarksAsThemselves) {
  ProfileRules rules;
  // As a pattern "app?*" would take "apps", with "?" on "s" and "*" on nothing, so the second
  // check tells the two kinds of rule apart.
  rules.rules = {{"app?*", ProgramMatch::kExact, "Literal"}};
  EXPECT_EQ(ProfileForProgram(rules, "app?*"), "Literal");
  EXPECT_EQ(ProfileForProgram(rules, "apps"), std::nullopt);
}

}  // namespace
}  // namespace k5w
