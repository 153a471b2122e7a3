/*
 * Checks the profile rules as text, as a file and as a path. The text tests send rules through
 * FormatProfileRules and ReadProfileRules and match faults by a part of their message. The file
 * tests build on that: they load, save and replace a file in a temporary home and look at its
 * bytes and permissions afterwards. Save declines to overwrite a file that cannot be read, while
 * Replace does overwrite it.
 */
#include "profile_rules_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config_home.h"
#include "profile_rules_text.h"
#include "scoped_variable.h"
#include "temp_dir.h"

namespace k5w {
namespace {

namespace fs = std::filesystem;
using test::FileText;

// Fills the list of rules, the default, the profile keys, the cycling key and keepOnMouse, each
// with something other than an empty value, so that a member lost on the way through the text
// breaks the comparison. The keys must differ from one another, since a key used twice is refused.
ProfileRules FullRules() {
  ProfileRules rules;
  rules.rules = {
      {"steam_app_730", ProgramMatch::kExact, "CS night"},
      {"steam_app_*", ProgramMatch::kPattern, "Games"},
      {"Über?", ProgramMatch::kPattern, "Über-Maus 2"},
  };
  rules.defaultProfile = "Desktop";
  rules.profileKeys = {{"CS night", "Ctrl+Alt+1"}, {"Desktop", "Ctrl+Alt+2"}};
  rules.cycleKey = "Ctrl+Alt+0";
  rules.keepOnMouse = true;
  return rules;
}

// Turns success into an empty string, so a test can assert on "" and print the fault if there is
// one. Tests do this before std::get, which throws when the result holds an error.
std::string FaultOf(const auto& parsed) {
  const InputError* error = ErrorOf(parsed);
  return error != nullptr ? error->text : "";
}

// Goes round ProfileRulesFile to put any text in place, valid or not. The stream is a temporary,
// so the text is flushed and the file closed before the next statement reads it.
void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST(ProfileRulesTextTest, RulesRoundTripThroughTheirText) {
  // The default-made rules cover the empty members, which must come back empty and not as a fault.
  for (const ProfileRules& rules : {ProfileRules{}, FullRules()}) {
    const Parsed<ProfileRules> read = ReadProfileRules(FormatProfileRules(rules));
    ASSERT_EQ(FaultOf(read), "");
    EXPECT_EQ(std::get<ProfileRules>(read), rules);
  }
}

TEST(ProfileRulesTextTest, TheTextNamesFormatVersionAndEveryMember) {
  const std::string text = FormatProfileRules(FullRules());
  EXPECT_NE(text.find("\"format\": \"k5w-profile-rules\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"version\": 1"), std::string::npos) << text;
  EXPECT_NE(text.find("\"match\": \"pattern\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"CS night\": \"Ctrl+Alt+1\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"keepOnMouse\": true"), std::string::npos) << text;
  // A file holding only format and version is a file without rules.
  const Parsed<ProfileRules> bare =
      ReadProfileRules(R"({"format": "k5w-profile-rules", "version": 1})");
  ASSERT_EQ(FaultOf(bare), "");
  EXPECT_EQ(std::get<ProfileRules>(bare), ProfileRules{});
}

TEST(ProfileRulesTextTest, ABadTextIsRefusedWithItsFaultNamed) {
  // Ends after a comma, so a case adds its members and the closing brace to get a whole object
  // with a good format and version.
  const std::string head = R"({"format": "k5w-profile-rules", "version": 1, )";
  struct Case {
    std::string text;
    std::string fault;
  };
  // Rules are counted from 1 in the messages, so the bad "glob" in the second of two rules is
  // named as rule 2. Inside the raw strings "\n" is a JSON escape, which gives the key a real line
  // break once it is parsed. A profile named twice in "profileKeys" is refused as bad JSON, so
  // neither key silently wins.
  const std::vector<Case> cases = {
      {"", "not JSON"},
      {R"({"format": "k5w-profile-rules", "version": 1, "rules": [)", "not JSON"},
      {"[]", "no JSON object"},
      {R"({"format": "k5wctl-backup", "version": 1})", "its \"format\" is not"},
      {R"({"format": "k5w-profile-rules"})", "no version number"},
      {R"({"format": "k5w-profile-rules", "version": 2})",
       "rules version 2 are of a newer program"},
      {R"({"format": "k5w-profile-rules", "version": 0})", "rules version 0 is not one"},
      {head + R"("colour": "red"})", "unknown member \"colour\""},
      {head + R"("rules": {}})", "\"rules\" is no JSON array"},
      {head + R"("rules": [3]})", "rule 1 is no JSON object"},
      {head + R"("rules": [{"program": "a", "match": "exact"}]})", "rule 1: no text \"profile\""},
      {head + R"("rules": [{"program": "a", "match": "exact", "profile": "P"},
                           {"program": "b", "match": "glob", "profile": "P"}]})",
       "rule 2: \"match\" is \"glob\", neither"},
      {head + R"("rules": [{"program": "a", "match": "exact", "profile": "P", "x": 1}]})",
       "rule 1: unknown member \"x\""},
      {head + R"("rules": [{"program": "", "match": "exact", "profile": "P"}]})",
       "rule 1: the program is empty"},
      {head + R"("rules": [{"program": "a", "match": "exact", "profile": "a/b"}]})",
       "rule 1: \"a/b\" cannot be a profile name"},
      {head + R"("defaultProfile": 5})", "\"defaultProfile\" is neither text nor null"},
      {head + R"("defaultProfile": ".hidden"})", "the default profile: "},
      {head + R"("profileKeys": ["Ctrl+1"]})", "\"profileKeys\" is no JSON object"},
      {head + R"("profileKeys": {"A": 1}})", "the key of profile \"A\" is no text"},
      {head + R"("profileKeys": {"A": " "}})", "the key of profile \"A\": the key is blank"},
      {head + R"("profileKeys": {"A": "Ctrl+\n"}})", "is no key"},
      {head + R"("profileKeys": {"A": "Ctrl+1", "B": "Ctrl+1"}})",
       "the key of profile \"B\": \"Ctrl+1\" switches to profile \"A\" already"},
      {head + R"("profileKeys": {"A": "Ctrl+1"}, "cycleKey": "Ctrl+1"})",
       "\"Ctrl+1\" cycles through the profiles already"},
      {head + R"("profileKeys": {"A": "Ctrl+1", "A": "Ctrl+2"}})", "not JSON"},
      {head + R"("cycleKey": ""})", "the cycling key: the key is blank"},
      {head + R"("keepOnMouse": "yes"})", "\"keepOnMouse\" is neither true nor false"},
  };
  for (const Case& each : cases) {
    const std::string fault = FaultOf(ReadProfileRules(each.text));
    // Looks for a part of the message only; an accepted text gives an empty fault, which holds
    // none of the parts and so fails here too.
    EXPECT_NE(fault.find(each.fault), std::string::npos)
        << each.text << "\ngave: " << (fault.empty() ? "no fault" : fault);
  }
}

class ProfileRulesFileTest : public ::testing::Test {
 protected:
  fs::path Path() const { return home_.path() / "k5w-config" / "profile-rules.json"; }

  test::TempDir home_{"k5w-rules"};
  // Path() reads home_, so home_ must stay declared above this member: members are set up in the
  // order of their declaration.
  ProfileRulesFile file_{Path()};
};

TEST_F(ProfileRulesFileTest, NoFileIsNoRuleAndASavedFileIsPrivateAndReadsBack) {
  const Parsed<ProfileRules> none = file_.Load();
  ASSERT_EQ(FaultOf(none), "");
  EXPECT_EQ(std::get<ProfileRules>(none), ProfileRules{});

  ASSERT_EQ(file_.Save(FullRules()), std::nullopt);
  const Parsed<ProfileRules> loaded = file_.Load();
  ASSERT_EQ(FaultOf(loaded), "");
  EXPECT_EQ(std::get<ProfileRules>(loaded), FullRules());
  // The mask drops the set-user, set-group and sticky bits, which a folder may inherit, and leaves
  // the read, write and execute bits to compare.
  EXPECT_EQ(fs::status(Path()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(Path().parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(ProfileRulesFileTest, ABadFileIsNamedAndKeptUntilReplacedOnPurpose) {
  ASSERT_EQ(file_.Save(FullRules()), std::nullopt);
  const std::string newer = R"({"format": "k5w-profile-rules", "version": 2, "rules": []})";
  // The first 80 bytes stop inside the JSON object, as a write cut short would leave it.
  const std::string truncated = FormatProfileRules(FullRules()).substr(0, 80);
  for (const std::string& text : {newer, truncated}) {
    WriteText(Path(), text);
    const std::string fault = FaultOf(file_.Load());
    EXPECT_NE(fault.find("cannot read the profile rules in "), std::string::npos) << fault;
    EXPECT_NE(fault.find("profile-rules.json"), std::string::npos) << fault;

    // Even empty rules may not go over a file that does not load. The bytes are compared
    // afterwards, because a refusal alone would not show that the file was left untouched.
    const std::optional<InputError> refused = file_.Save(ProfileRules{});
    ASSERT_TRUE(refused.has_value());
    EXPECT_NE(refused->text.find("the file is left as it is"), std::string::npos) << refused->text;
    EXPECT_EQ(FileText(Path()), text);
  }

  // The truncated text of the last round is still in place here, so this shows Replace writing
  // where Save has just refused.
  ASSERT_EQ(file_.Replace(ProfileRules{}), std::nullopt);
  EXPECT_EQ(std::get<ProfileRules>(file_.Load()), ProfileRules{});
}

TEST_F(ProfileRulesFileTest, RulesThatCannotBeKeptAreNotWritten) {
  ProfileRules rules = FullRules();
  rules.profileKeys["Games"] = "Ctrl+Alt+0";  // the cycling key's
  // Replace does without the check of the old file but not without the check of the rules. No file
  // existed before, so one found afterwards would have come from this call.
  const std::optional<InputError> refused = file_.Replace(rules);
  ASSERT_TRUE(refused.has_value());
  EXPECT_NE(refused->text.find("cycles through the profiles already"), std::string::npos);
  EXPECT_FALSE(fs::exists(Path()));
}

TEST_F(ProfileRulesFileTest, ALinkOrAFolderInThePlaceOfTheFileIsRefused) {
  // Makes a folder at the very path of the file, and its parent too, which the link below needs.
  fs::create_directories(Path());
  EXPECT_NE(FaultOf(file_.Load()), "");
  EXPECT_TRUE(file_.Save(FullRules()).has_value());
  // Removes an empty folder only and throws otherwise, so the refused Save must have left nothing
  // inside.
  fs::remove(Path());
  const fs::path elsewhere = home_.path() / "elsewhere.json";
  WriteText(elsewhere, FormatProfileRules(FullRules()));
  fs::create_symlink(elsewhere, Path());
  EXPECT_NE(FaultOf(file_.Load()).find("symbolic link"), std::string::npos);
  EXPECT_TRUE(file_.Save(ProfileRules{}).has_value());
  // The target holds good rules and still has them, so Save did not write through the link.
  EXPECT_EQ(FileText(elsewhere), FormatProfileRules(FullRules()));
}

TEST(ProfileRulesPathTest, TheFileLiesBesideTheProfilesFolder) {
  const test::TempDir home("k5w-home");
  {
    const test::ScopedVariable config("XDG_CONFIG_HOME", home.path().c_str());
    EXPECT_EQ(ProfileRulesPath(), home.path() / "k5w-config" / "profile-rules.json");
  }
  // The inner scope has ended its setting by now. With XDG_CONFIG_HOME unset, the path is built
  // from HOME and ".config".
  const test::ScopedVariable config("XDG_CONFIG_HOME", nullptr);
  const test::ScopedVariable user("HOME", home.path().c_str());
  EXPECT_EQ(ProfileRulesPath(), home.path() / ".config" / "k5w-config" / "profile-rules.json");
}

}  // namespace
}  // namespace k5w
