/*
 * Checks how NextProfile picks the profile to switch to from a list in name order and the name of
 * the active one. Entries that hold an error instead of a block stay in the list but are passed
 * over.
 */
#include "profile_cycle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "factory_block.h"

namespace k5w {
namespace {

ProfileEntry Readable(std::string name) {
  return {std::move(name), sim::FactoryBlock()};
}

ProfileEntry Unreadable(std::string name) {
  return {std::move(name), InputError{"not JSON"}};
}

TEST(ProfileCycleTest, TheKeyGoesToTheNextReadableProfileByNameAndFromTheLastToTheFirst) {
  const std::vector<ProfileEntry> profiles = {Readable("A"), Unreadable("B"), Readable("C"),
                                              Readable("D")};
  struct Case {
    std::optional<std::string> active;
    std::optional<std::string> next;
  };
  // "Bb" is in no entry but sorts between B and C, so C follows. "Z" sorts after D, so the search
  // wraps round to A.
  const std::vector<Case> cases = {
      {std::nullopt, "A"}, {"A", "C"},  // B cannot be applied, so the key passes it
      {"C", "D"},          {"D", "A"},
      {"B", "C"},          {"Bb", "C"},  // a deleted active profile keeps its place by name
      {"0", "A"},          {"Z", "A"},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(NextProfile(profiles, each.active), each.next) << each.active.value_or("(none)");
  }
}

TEST(ProfileCycleTest, NoReadableProfileGivesNone) {
  EXPECT_EQ(NextProfile({}, std::nullopt), std::nullopt);
  // The sole readable profile follows itself below; here the only entry is unreadable, so nothing
  // is left.
  EXPECT_EQ(NextProfile({Unreadable("A")}, "A"), std::nullopt);
  EXPECT_EQ(NextProfile({Readable("A")}, "A"), "A");
}

}  // namespace
}  // namespace k5w
