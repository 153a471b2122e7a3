// k5wctl profile through the built program, with a configuration folder of the test's own.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "k5wctl_fixture.h"

namespace k5w::cli {
namespace {

namespace fs = std::filesystem;
using test::ProcessResult;
using test::ReadText;

// Fixture whose runs share one folder, dir_. The simulated mouse keeps its settings between runs,
// and a plain --simulate goes on with the connection that the last --simulate=... chose, so the
// order of calls within a test matters.
class CliProfileTest : public test::K5wctlFixture {
 protected:
  // Both variables must point into dir_ before the first run: profiles are looked up under the
  // first and the active-profile record under the second, and without them a test would work on
  // the user's own folders.
  CliProfileTest() {
    variables_["XDG_CONFIG_HOME"] = ConfigHome().string();
    variables_["XDG_STATE_HOME"] = (dir_ / "state").string();
  }

  fs::path ConfigHome() const { return dir_ / "config"; }
  // The record lies in the state folder, apart from the profiles, and holds the profile's name
  // followed by a newline.
  fs::path ActiveRecord() const { return dir_ / "state" / "k5w-config" / "active-profile"; }
  fs::path Folder() const { return ConfigHome() / "k5w-config" / "profiles"; }

  // Takes the arguments by value so that --json can be appended without changing the caller's
  // list.
  JsonValue JsonOf(std::vector<std::string> arguments) {
    arguments.push_back("--json");
    return Json(Ok(std::move(arguments)));
  }

  // name: held, for each profile listed.
  std::map<std::string, JsonValue> Marks() {
    // held is kept as JSON and not as bool because it has three values: true, false, and null
    // where no comparison could be made. The map sorts by name, so it says nothing about the order
    // in which profiles are printed.
    std::map<std::string, JsonValue> marks;
    const JsonValue listed = JsonOf({"--simulate", "profile", "list"});
    for (const JsonValue& entry : listed.at("profiles")) {
      marks[entry.at("name").get<std::string>()] = entry.at("held");
    }
    return marks;
  }
};

// Desktop is saved with the starting settings and CS night after deep-sleep alone was changed, so
// the two differ in one setting, and going from one to the other needs a single write.
TEST_F(CliProfileTest, SavedProfilesAreListedWithTheHeldOneMarkedAndApplyWritesOnlyWhatDiffers) {
  EXPECT_EQ(JsonOf({"--simulate=wired", "profile", "save", "Desktop"}),
            Json(R"({"saved":"Desktop"})"));
  EXPECT_EQ(Json(ReadText(Folder() / "Desktop.json")).at("format"), "k5wctl-backup");
  Ok({"--simulate", "set", "deep-sleep=9"});
  EXPECT_EQ(Ok({"--simulate", "profile", "save", "CS night"}),
            "Saved the mouse's settings as profile \"CS night\".\n");
  // The mark follows what the mouse holds now: deep-sleep=9 was set after Desktop was saved, so
  // Desktop no longer matches, while CS night was saved from this very state.
  EXPECT_EQ(Marks(), (std::map<std::string, JsonValue>{{"CS night", true}, {"Desktop", false}}));
  EXPECT_EQ(Ok({"--simulate", "profile", "list"}), "* CS night\n  Desktop\n");

  // --trace names the writes sent to the mouse on stderr, which lets the test tell a skipped
  // sensor or button write from one repeated with equal values.
  const ProcessResult apply = K5wctl({"--simulate", "--trace", "profile", "apply", "Desktop"});
  EXPECT_EQ(apply.exitCode, 0) << apply.err;
  EXPECT_EQ(apply.out, "Written: general.\n");
  EXPECT_EQ(apply.err.find("WriteSensorSettings"), std::string::npos) << apply.err;
  EXPECT_EQ(apply.err.find("WriteButtonMap"), std::string::npos) << apply.err;
  EXPECT_NE(apply.err.find("WriteGeneralSettings"), std::string::npos) << apply.err;
  EXPECT_EQ(Marks(), (std::map<std::string, JsonValue>{{"CS night", false}, {"Desktop", true}}));

  // The first apply left the mouse equal to Desktop, so the second finds no difference and reports
  // an empty array, still with success.
  const JsonValue again = JsonOf({"--simulate", "profile", "apply", "Desktop"});
  EXPECT_EQ(again.at("applied"), "Desktop");
  EXPECT_EQ(again.at("written"), JsonValue::array());
  const JsonValue night = JsonOf({"--simulate", "profile", "apply", "CS night"});
  EXPECT_EQ(night.at("written"), Json(R"(["general"])"));
  EXPECT_EQ(night.at("notTaken"), JsonValue::array());
  EXPECT_EQ(night.at("connection"), "Wired");
}

// The file says deep-sleep 9 and the mouse says 5, so every later check can tell which of the two
// was read or changed.
TEST_F(CliProfileTest, ShowRenameAndDeleteWorkOnTheFilesWithoutChangingTheMouse) {
  Ok({"--simulate=wired", "set", "deep-sleep=9"});
  Ok({"--simulate", "profile", "save", "Desktop"});
  Ok({"--simulate", "set", "deep-sleep=5"});
  const JsonValue shown = JsonOf({"--simulate", "profile", "show", "Desktop"});
  EXPECT_EQ(shown.at("profile"), "Desktop");
  // 9 comes from the saved file; a 5 here would mean that show had read the mouse.
  EXPECT_EQ(shown.at("settings").at("deep-sleep").at("value"), "9");
  EXPECT_NE(Ok({"--simulate", "profile", "show", "Desktop"}).find("deep-sleep"), std::string::npos);

  EXPECT_EQ(JsonOf({"--simulate", "profile", "rename", "Desktop", "Office"}),
            Json(R"({"renamed":"Desktop","to":"Office"})"));
  EXPECT_TRUE(fs::exists(Folder() / "Office.json"));
  EXPECT_FALSE(fs::exists(Folder() / "Desktop.json"));
  EXPECT_EQ(Ok({"--simulate", "profile", "delete", "Office"}), "Deleted profile \"Office\".\n");
  // An empty folder also proves that save, rename and delete left no helper file behind.
  EXPECT_TRUE(fs::is_empty(Folder()));
  EXPECT_EQ(Json(Ok({"--simulate", "show", "--json"})).at("settings").at("deep-sleep").at("value"),
            "5");
}

// Bad input, 2, writes nothing; a missing mouse, 1.
TEST_F(CliProfileTest, ExitCodesAreThoseOfRestore) {
  Ok({"--simulate=wired", "profile", "save", "Desktop"});
  Ok({"--simulate", "profile", "save", "Game"});
  // Kept to compare byte for byte after the refused commands, among them a rename of this profile
  // onto an existing one.
  const std::string desktop = ReadText(Folder() / "Desktop.json");
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    std::string said;
  };
  const std::vector<Case> cases = {
      {{"profile", "nothing"}, 2, "no subcommand \"nothing\"; usage: k5wctl profile list | save"},
      {{"profile"}, 2, "usage: k5wctl profile SUBCOMMAND"},
      {{"profile", "list", "extra"}, 2, "usage: k5wctl profile list"},
      {{"profile", "rename", "Desktop"}, 2, "usage: k5wctl profile rename OLD NEW"},
      {{"profile", "save", "../x"}, 2, "cannot be a profile name"},
      {{"profile", "save", ""}, 2, "cannot be empty"},
      {{"profile", "apply", "Missing"}, 2, "there is no profile \"Missing\""},
      {{"profile", "show", "a/b"}, 2, "cannot be a profile name"},
      {{"profile", "rename", "Desktop", "Game"}, 2, "there is a profile \"Game\" already"},
      {{"profile", "rename", "Desktop", "."}, 2, "cannot begin with a dot"},
      {{"profile", "delete", "Missing"}, 2, "there is no profile \"Missing\""},
      {{"--simulate=off", "profile", "apply", "Desktop"}, 1, ""},
      {{"--simulate=off", "profile", "save", "New"}, 1, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    // Cases that don't bring their own --simulate get a wired mouse, so their exit code 2 comes
    // from the input and not from a missing mouse.
    if (arguments[0] != "--simulate=off") arguments.insert(arguments.begin(), "--simulate=wired");
    // The plain run comes first because --json is appended to the same list and stays there.
    // Errors go to stderr in both forms, and stdout stays empty.
    for (const bool json : {false, true}) {
      if (json) arguments.push_back("--json");
      const ProcessResult run = K5wctl(arguments);
      EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments.back() << " " << json << ": " << run.err;
      EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
      EXPECT_EQ(run.out, "") << c.arguments.back();
    }
  }
  EXPECT_EQ(ReadText(Folder() / "Desktop.json"), desktop);
  EXPECT_FALSE(fs::exists(Folder() / "New.json"));
  EXPECT_FALSE(fs::exists(dir_ / "x.json"));
  // If the name ../x were joined to the folder as it stands, profiles/../x.json would land here,
  // one level above the profiles.
  EXPECT_FALSE(fs::exists(Folder().parent_path() / "x.json"));
}

TEST_F(CliProfileTest, ABadFileIsListedWithItsFaultAndTheOthersStillApply) {
  Ok({"--simulate=wired", "profile", "save", "Good"});
  // The closing brace is missing, so the text fails as JSON before its format is looked at.
  std::ofstream(Folder() / "Broken.json") << "{\"format\": \"k5wctl-backup\"";
  // The reason given by the JSON parser is taken from the --json output, so its wording isn't
  // fixed here. substr(10) cuts off the ten characters of "not JSON: ", which the expected text
  // already holds. Broken sorts before Good and is therefore entry 0.
  EXPECT_EQ(Ok({"--simulate", "profile", "list"}),
            "  Broken (cannot be read: not JSON: " +
                Json(Ok({"--simulate", "profile", "list", "--json"}))
                    .at("profiles")[0]
                    .at("fault")
                    .get<std::string>()
                    .substr(10) +
                ")\n* Good\n");
  const JsonValue listed = JsonOf({"--simulate", "profile", "list"});
  // A default JsonValue is null: a profile that can't be read can't be compared, which is not the
  // same as false.
  EXPECT_EQ(listed.at("profiles")[0].at("held"), JsonValue());
  EXPECT_NE(listed.at("profiles")[0].at("fault").get<std::string>().find("not JSON"),
            std::string::npos);
  const ProcessResult broken = K5wctl({"--simulate", "profile", "apply", "Broken"});
  EXPECT_EQ(broken.exitCode, 2);
  EXPECT_NE(broken.err.find("cannot read profile \"Broken\": not JSON"), std::string::npos);
  // A refused apply must leave the damaged file as it was, so that the user can still mend it.
  EXPECT_EQ(ReadText(Folder() / "Broken.json"), "{\"format\": \"k5wctl-backup\"");
  Ok({"--simulate", "profile", "apply", "Good"});
}

// The window and the tray learn from the record which profile the mouse was given last.
TEST_F(CliProfileTest, AnApplyThatWorkedIsRecordedAsTheActiveProfileAndAFailedOneIsNot) {
  // Through the receiver the mouse runs at 4000 Hz, which the cable cannot; the receiver's
  // pauses are real ones, so the rest runs on the cable.
  Ok({"--simulate=wireless", "set", "polling=4000"});
  Ok({"--simulate", "profile", "save", "Fast"});
  Ok({"--simulate=wired", "set", "polling=1000"});
  Ok({"--simulate", "profile", "save", "Desktop"});
  Ok({"--simulate", "set", "deep-sleep=9"});
  Ok({"--simulate", "profile", "save", "Night"});
  // Saving and setting don't count as giving the mouse a profile, so no record exists until the
  // first apply.
  EXPECT_FALSE(fs::exists(ActiveRecord()));

  Ok({"--simulate", "profile", "apply", "Desktop"});
  EXPECT_EQ(ReadText(ActiveRecord()), "Desktop\n");
  // The mouse holds it already: nothing is written, and it is the active profile all the same.
  Ok({"--simulate", "set", "deep-sleep=9"});
  EXPECT_EQ(JsonOf({"--simulate", "profile", "apply", "Night"}).at("written"), JsonValue::array());
  EXPECT_EQ(ReadText(ActiveRecord()), "Night\n");

  // Three ways to fail: no mouse, a stored rate of 4000 Hz that the cable can't run, and a name
  // without a file. The record must still say Night after them.
  EXPECT_EQ(K5wctl({"--simulate=off", "profile", "apply", "Desktop"}).exitCode, 1);
  EXPECT_EQ(K5wctl({"--simulate=wired", "profile", "apply", "Fast"}).exitCode, 2);
  EXPECT_EQ(K5wctl({"--simulate", "profile", "apply", "Missing"}).exitCode, 2);
  EXPECT_EQ(ReadText(ActiveRecord()), "Night\n");
}

TEST_F(CliProfileTest, ARecordThatCannotBeKeptIsToldAndTheApplyStillWorked) {
  Ok({"--simulate=wired", "profile", "save", "Desktop"});
  Ok({"--simulate", "set", "deep-sleep=9"});
  // A folder standing where the record file belongs makes writing the record fail while the mouse
  // can still be written.
  fs::create_directories(ActiveRecord());
  const ProcessResult run = K5wctl({"--simulate", "profile", "apply", "Desktop"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "Written: general.\n");
  EXPECT_NE(run.err.find("k5wctl: cannot record the active profile: "), std::string::npos)
      << run.err;
  // The mark is worked out from the mouse's settings and not from the record, so it shows that the
  // apply itself took effect.
  EXPECT_EQ(Marks(), (std::map<std::string, JsonValue>{{"Desktop", true}}));
}

// Without a mouse the list is still a list, with no mark.
TEST_F(CliProfileTest, WithoutAMouseTheListHasNoMark) {
  Ok({"--simulate=wired", "profile", "save", "Good"});
  EXPECT_EQ(Ok({"--simulate=off", "profile", "list"}), "  Good\n");
  // The plain --simulate still finds no mouse after --simulate=off. held is null here and not
  // false, since there was nothing to compare with.
  EXPECT_EQ(JsonOf({"--simulate", "profile", "list"}).at("profiles")[0].at("held"), JsonValue());
}

TEST_F(CliProfileTest, WithoutXdgConfigHomeProfilesAreKeptUnderHomeDotConfig) {
  // nullopt takes the variable out of the program's environment. HOME is then pointed into dir_,
  // so the fallback doesn't reach the real home folder.
  variables_["XDG_CONFIG_HOME"] = std::nullopt;
  variables_["HOME"] = (dir_ / "home").string();
  Ok({"--simulate=wired", "profile", "save", "Desktop"});
  EXPECT_TRUE(fs::exists(dir_ / "home" / ".config" / "k5w-config" / "profiles" / "Desktop.json"));
  // With neither variable left there is no place to look, and even list ends with 2 instead of
  // printing an empty list.
  variables_["HOME"] = std::nullopt;
  const ProcessResult run = K5wctl({"--simulate", "profile", "list"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("no folder for profiles"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace k5w::cli
