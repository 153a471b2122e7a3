/*
 * Runs k5wctl as a separate process for each command and checks its exit code, standard output and
 * standard error, often word for word. The runs of one test share the simulated devices:
 * --simulate=wired, =wireless and the like choose what is plugged in, and a bare --simulate goes
 * on with what the run before left, so the order of runs matters. Tests typically dump or show the
 * settings, change them with a second run and read them back with a third. Where two runs must
 * overlap, both are started before either is finished, and each writes to files of its own.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "k5wctl_fixture.h"

namespace k5w::cli {
namespace {

using test::ProcessResult;
using test::ReadText;

// The using declaration keeps the fixture's Start, which takes descriptors, visible: the overload
// declared here would otherwise hide it, and that overload calls it.
class CliEndToEndTest : public test::K5wctlFixture {
 protected:
  using K5wctlFixture::Start;

  // Starts k5wctl beside others, its output going to files named after the run.
  pid_t Start(std::vector<std::string> arguments, const std::string& run) {
    const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int out = open(OutPath(run).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err = open(ErrPath(run).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const pid_t pid = Start(std::move(arguments), in, out, err);
    // The started process has its own copies by now. Left open here, they would cost the test
    // process three descriptors for each run.
    for (int fd : {in, out, err}) close(fd);
    return pid;
  }

  // Takes the same run name as Start. The exit code comes first because it is known only once the
  // process has ended; files read before that could be half written.
  ProcessResult Finish(pid_t pid, const std::string& run) {
    ProcessResult result;
    result.exitCode = ExitCodeOf(pid);
    result.out = ReadText(OutPath(run));
    result.err = ReadText(ErrPath(run));
    return result;
  }

  // Two runs that overlap need different names, since starting a run empties the files of that
  // name.
  std::filesystem::path OutPath(const std::string& run) const { return dir_ / (run + ".out"); }
  std::filesystem::path ErrPath(const std::string& run) const { return dir_ / (run + ".err"); }
  // A member that is absent, null or a number gives "(missing)", so a wrong type shows up as a
  // failed comparison and not as an exception. Numbers such as batteryLevel are therefore read
  // with at().
  static std::string Field(const JsonValue& object, const char* name) {
    const auto value = object.find(name);
    return value != object.end() && value->is_string() ? value->get<std::string>() : "(missing)";
  }

  // The "value" of one setting in show --json output.
  static std::string SettingValue(const JsonValue& show, const char* name) {
    // An absent "settings" or an absent setting is replaced by an empty object, in which Field
    // then finds no "value" and returns "(missing)".
    const JsonValue none = JsonValue::object();
    return Field(show.value("settings", none).value(name, none), "value");
  }

  // The columns of the show line of a setting: cells are separated by two blanks or more.
  static std::vector<std::string> Columns(const std::string& show, const std::string& name) {
    // For "  CPI 1 X  1650  cpi1.x" the cells start at 2, 11 and 17 and give "CPI 1 X", "1650" and
    // "cpi1.x". The single blanks inside a label do not split it.
    std::istringstream lines(show);
    for (std::string line; std::getline(lines, line);) {
      // The two blanks before the name make it match as a whole cell, not as the tail of a longer
      // name.
      if (!line.ends_with("  " + name)) continue;
      std::vector<std::string> cells;
      for (size_t at = line.find_first_not_of(' '); at != std::string::npos;) {
        const size_t end = line.find("  ", at);
        // In the last cell end is npos; the huge length that results is cut by substr at the end
        // of the line.
        cells.push_back(line.substr(at, end - at));
        at = end == std::string::npos ? end : line.find_first_not_of(' ', end);
      }
      return cells;
    }
    // No row has this name: the empty list differs from any expected row, so the caller's
    // comparison fails.
    return {};
  }

  // Every setting row starts its value and its name in the same columns as every other row.
  static void ExpectAligned(const std::string& show) {
    // Measures where the name column begins: the last pair of blanks in a row ends just before the
    // name. In "  CPI 1 X  1650  cpi1.x" that pair is at 15, so the column is 17. The first row
    // sets the column and the later ones must agree.
    std::istringstream lines(show);
    size_t nameColumn = std::string::npos;
    for (std::string line; std::getline(lines, line);) {
      if (!line.starts_with("  ")) continue;  // a page heading
      const size_t column = line.rfind("  ") + 2;
      if (nameColumn == std::string::npos) nameColumn = column;
      EXPECT_EQ(column, nameColumn) << line;
    }
  }
};

TEST_F(CliEndToEndTest, WiredStatusIsAlignedAndItsJsonParses) {
  const std::string text = Ok({"--simulate=wired", "status"});
  EXPECT_EQ(text,
            "Connection:               Wired\n"
            "Software Version:         1.03\n"
            "Mouse Firmware Version:   1.03\n"
            "Dongle Firmware Version:  -\n"
            "Battery Level:            Charging\n");
  // The text says "Charging" in place of a level; the JSON output still gives the level as a
  // number.
  const JsonValue json = Json(Ok({"--simulate", "--json", "status"}));
  EXPECT_EQ(Field(json, "connection"), "Wired");
  EXPECT_EQ(Field(json, "softwareVersion"), "1.03");
  EXPECT_EQ(json.at("batteryLevel"), 85);
  EXPECT_TRUE(json.at("receiverFirmware").is_null());
}

TEST_F(CliEndToEndTest, WirelessStatusShowsTheReceiverAndTheBatteryInPercent) {
  // Here --json follows the command, while the wired test puts it in front: both places must work.
  const JsonValue json = Json(Ok({"--simulate=wireless", "status", "--json"}));
  EXPECT_EQ(Field(json, "connection"), "Wireless");
  EXPECT_EQ(Field(json, "mouseFirmware"), "1.03");
  EXPECT_EQ(Field(json, "receiverFirmware"), "1.05");
  EXPECT_EQ(Field(json, "battery"), "85%");
}

TEST_F(CliEndToEndTest, WithBothPluggedStatusIsWiredAndShowsTheReceiver) {
  const std::string text = Ok({"--simulate=both", "status"});
  // With both plugged in the cable decides the connection, yet the receiver is still asked for its
  // version.
  EXPECT_NE(text.find("Connection:               Wired\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Dongle Firmware Version:  1.05\n"), std::string::npos) << text;
}

TEST_F(CliEndToEndTest, SetThenShowShowsTheNewValuesUnderThePagesNames) {
  const std::string before = Ok({"--simulate=wired", "show"});
  EXPECT_EQ(Columns(before, "button.middle"),
            (std::vector<std::string>{"Middle Button", "MIDDLE CLICK", "button.middle"}));
  ExpectAligned(before);

  // One setting of each kind of correction: a number is rounded and the note says so, while the
  // key names come back in the program's own spelling. Only the two parts that hold these settings
  // are written.
  EXPECT_EQ(Ok({"--simulate", "set", "cpi1=1625", "button.middle=key:Shift+ctrl+a"}),
            "cpi1 = 1650 (rounded from 1625)\n"
            "button.middle = key:Shift+CTRL+A\n"
            "Written: sensor, buttons.\n");

  const std::string after = Ok({"--simulate", "show"});
  EXPECT_EQ(Columns(after, "cpi1.x"), (std::vector<std::string>{"CPI 1 X", "1650", "cpi1.x"}));
  EXPECT_EQ(Columns(after, "button.middle"),
            (std::vector<std::string>{"Middle Button", "Shift+CTRL+A", "button.middle"}));
  const JsonValue json = Json(Ok({"--simulate", "show", "--json"}));
  // cpi1 was set without an axis, so Y must have changed along with the X checked above.
  EXPECT_EQ(SettingValue(json, "cpi1.y"), "1650");
  EXPECT_EQ(SettingValue(json, "button.middle"), "key:Shift+CTRL+A");
  EXPECT_EQ(SettingValue(json, "polling"), "4000");
}

TEST_F(CliEndToEndTest, TwoSetsAtOnceThroughTheReceiverBothTakeEffect) {
  // Settles on the receiver before the race, so that both later runs can use a bare --simulate and
  // neither has to change what is plugged in.
  Ok({"--simulate=wireless", "status"});
  // Both settings live in the sensor part. If one run wrote back a part it had read before the
  // other's write, the other's change would be lost, and the show at the end would reveal it.
  const pid_t cpi = Start({"--simulate", "set", "cpi1=1000"}, "cpi");
  const pid_t lod = Start({"--simulate", "set", "lod=2mm"}, "lod");
  for (const auto& [pid, run] : {std::pair{cpi, "cpi"}, std::pair{lod, "lod"}}) {
    const ProcessResult result = Finish(pid, run);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("Written: sensor.\n"), std::string::npos) << result.out;
  }
  const JsonValue show = Json(Ok({"--simulate", "show", "--json"}));
  EXPECT_EQ(SettingValue(show, "cpi1.x"), "1000");
  EXPECT_EQ(SettingValue(show, "lod"), "2mm");
}

TEST_F(CliEndToEndTest, TwoStatusesAtOnceThroughTheReceiverEachGetTheirOwnReplies) {
  // A run with no competitor gives the expected text. A reply that reached the wrong process would
  // make one of the two outputs differ from it or fail.
  const std::string alone = Ok({"--simulate=wireless", "status"});
  const pid_t first = Start({"--simulate", "status"}, "first");
  const pid_t second = Start({"--simulate", "status"}, "second");
  for (const auto& [pid, run] : {std::pair{first, "first"}, std::pair{second, "second"}}) {
    const ProcessResult result = Finish(pid, run);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, alone);
  }
}

TEST_F(CliEndToEndTest, BackupThenChangeThenRestoreGivesTheOriginalBlock) {
  const std::string original = Ok({"--simulate=wired", "dump"});
  const std::string backup = (dir_ / "backup.json").string();
  Ok({"--simulate", "backup", backup});
  const JsonValue saved = Json(ReadText(backup));
  EXPECT_EQ(Field(saved, "format"), "k5wctl-backup");
  EXPECT_EQ(Field(saved, "mouseFirmware"), "1.03");

  // One setting from each part, in the order sensor, general, buttons, so the restore below has a
  // reason to write all three.
  Ok({"--simulate", "set", "lod=2mm", "deep-sleep=off", "button.wheel-up=mute"});
  // Without this check, a set that did nothing would let the restore pass without restoring
  // anything.
  EXPECT_NE(Ok({"--simulate", "dump"}), original);
  EXPECT_EQ(Ok({"--simulate", "restore", backup}), "Written: sensor, general, buttons.\n");
  EXPECT_EQ(Ok({"--simulate", "dump"}), original);
}

TEST_F(CliEndToEndTest, ResetRestoresTheFactorySettings) {
  // Nothing has been set yet, so this dump is the factory state that reset must bring back.
  const std::string factory = Ok({"--simulate=wired", "dump"});
  Ok({"--simulate", "set", "cpi-levels=2"});
  EXPECT_EQ(Ok({"--simulate", "reset"}), "The mouse has restored its factory settings.\n");
  EXPECT_EQ(Ok({"--simulate", "dump"}), factory);
}

TEST_F(CliEndToEndTest, PairTellsTheUserWhatToHold) {
  EXPECT_EQ(Ok({"--simulate=wireless", "pair"}), "Hold LMB, RMB and MMB for 3 seconds\n");
}

TEST_F(CliEndToEndTest, BadInputExitsWith2AndLeavesTheMouseUntouched) {
  const std::string before = Ok({"--simulate=wired", "dump"});
  const std::string badFile = (dir_ / "bad.json").string();
  std::ofstream(badFile) << R"({"format":"k5wctl-backup","version":7,"block":""})";
  // The first case mixes a good lod=2mm with two bad values: the good one must not be applied
  // either. The first two cases are run again by index below, so they have to stay at the front.
  const std::vector<std::vector<std::string>> bad = {
      {"--simulate", "set", "lod=2mm", "cpi1=30000", "button.wheel-up=fixed-cpi:400"},
      {"--simulate", "set", "polling=2000"},
      {"--simulate", "set", "nonsense=1"},
      {"--simulate", "restore", badFile},
      {"--simulate", "restore", (dir_ / "missing.json").string()},
      {"--simulate", "frobnicate"},
      {"--simulate=usb", "status"},
  };
  for (const std::vector<std::string>& arguments : bad) {
    const ProcessResult run = K5wctl(arguments);
    // Reads arguments[1] without a check, so each case needs at least two words.
    EXPECT_EQ(run.exitCode, 2) << arguments[1] << " " << (arguments.size() > 2 ? arguments[2] : "");
    EXPECT_TRUE(run.err.starts_with("k5wctl")) << run.err;
  }
  // Both bad values are reported, one line each, so the user need not correct them one run at a
  // time.
  const ProcessResult set = K5wctl(bad[0]);
  EXPECT_EQ(set.err,
            "k5wctl: bad value \"30000\" for cpi1: allowed 50..26000\n"
            "k5wctl: button.wheel-up: bad action \"fixed-cpi:400\": the wheel does not offer "
            "fixed-cpi\n");
  EXPECT_EQ(K5wctl(bad[1]).err,
            "k5wctl: bad value \"2000\" for polling: the mouse on its cable runs at 1000 Hz; "
            "allowed 1000\n");
  // What the user typed comes back with its control characters escaped: no colour, no cursor.
  EXPECT_EQ(K5wctl({"--simulate", "set", "lod=\x1b[31m", "\x1b[2J"}).err,
            "k5wctl: bad value \"\\x1b[31m\" for lod: allowed 1mm|2mm\n"
            "k5wctl: \"\\x1b[2J\" is not NAME=VALUE\n");
  // This sequence would set the title of a terminal window; it must come back as plain text as
  // well.
  EXPECT_EQ(K5wctl({"--simulate", "\x1b]0;title\x07"}).err,
            "k5wctl: unknown command \"\\x1b]0;title\\x07\" (see k5wctl --help)\n");
  // Also covers the good lod=2mm of the first case: had it been written, this dump would differ.
  EXPECT_EQ(Ok({"--simulate", "dump"}), before);
}

// One JSON object on one line for each command: what was read, what was written and read back,
// or what was done.
TEST_F(CliEndToEndTest, EveryCommandPrintsOneJsonObjectWithJson) {
  const std::string backup = (dir_ / "b.json").string();
  struct Case {
    std::vector<std::string> arguments;
    std::string json;  // the whole line, or empty where the test looks at members below
  };
  // The cases build on each other, so their order counts. The second set asks for the lod=2mm that
  // the first has already written, hence its empty "written". The backup is taken before the
  // reset, and the restore after it brings 1650 back.
  const Case cases[] = {
      {{"--simulate=wired", "status"},
       R"({"connection":"Wired","softwareVersion":"1.03","mouseFirmware":"1.03",)"
       R"("receiverFirmware":null,"battery":"Charging","batteryLevel":85})"},
      {{"--simulate", "set", "cpi1=1625", "lod=2mm"},
       R"({"connection":"Wired","set":[{"name":"cpi1","value":"1650","note":"rounded from 1625"},)"
       R"({"name":"lod","value":"2mm","note":null}],"written":["sensor"],)"
       R"("holds":{"cpi1":"1650","lod":"2mm"},"notTaken":[]})"},
      {{"--simulate", "set", "lod=2mm"},
       R"({"connection":"Wired","set":[{"name":"lod","value":"2mm","note":null}],"written":[],)"
       R"("holds":{"lod":"2mm"},"notTaken":[]})"},
      {{"--simulate", "backup", backup}, R"({"saved":")" + backup + R"("})"},
      {{"--simulate", "reset"}, R"({"connection":"Wired","factoryReset":true})"},
      {{"--simulate", "restore", backup},
       R"({"restored":")" + backup +
           R"(","connection":"Wired","written":["sensor","general","buttons"],"notTaken":[]})"},
      {{"--simulate=wireless", "pair"},
       R"({"pairing":true,"instruction":"Hold LMB, RMB and MMB for 3 seconds"})"},
      {{"--simulate", "show"}, ""},
      {{"--simulate", "dump"}, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back("--json");
    const std::string line = Ok(arguments);
    // Must stop the test on failure: it also proves that the line is not empty, which size() - 1
    // in the next check relies on.
    ASSERT_TRUE(line.ends_with("}\n")) << line;
    // The first newline is also the last character, so the output is a single line.
    EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
    if (!c.json.empty()) {
      EXPECT_EQ(line, c.json + "\n");
    }
    EXPECT_TRUE(Json(line).is_object());
  }
  const JsonValue show = Json(Ok({"--simulate", "show", "--json"}));
  EXPECT_EQ(SettingValue(show, "cpi1.x"), "1650");  // restored from the backup
  const JsonValue dump = Json(Ok({"--simulate", "dump", "--json"}));
  // The mouse was reset and restored in between, so equal blocks show that the restore brought
  // back what the backup holds.
  EXPECT_EQ(dump.at("block"), Json(ReadText(backup)).at("block"));
}

TEST_F(CliEndToEndTest, DashHIsHelp) {
  // Given without --simulate: help needs no device. With -h after a command, the help is printed
  // and the command is not run.
  const std::string help = Ok({"-h"});
  EXPECT_TRUE(help.starts_with("usage: k5wctl")) << help;
  EXPECT_EQ(Ok({"status", "-h"}), help);
  EXPECT_EQ(Ok({"--help"}), help);
}

// The signals reach the running program: it stops watching and ends with exit 0.
TEST_F(CliEndToEndTest, WatchEndsWithExit0OnSigintAndSigterm) {
  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    int err = -1;
    std::string said;
    const pid_t pid = StartWatch(
        open((dir_ / "watch.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600), err,
        said);
    // Waits for this line before sending the signal, because one sent while the program is still
    // starting would not test how watching ends.
    ASSERT_EQ(said, "Watching the reports (Wired); Ctrl+C stops.\n");
    ASSERT_EQ(kill(pid, signal), 0);
    EXPECT_EQ(ExitCodeOf(pid), 0);
    char buffer[256];
    // The process has ended, so read does not block: 0 is the end of the pipe, and any late
    // message would give a larger number.
    EXPECT_EQ(read(err, buffer, sizeof buffer), 0);  // nothing more, no complaint
    close(err);
  }
}

TEST_F(CliEndToEndTest, AForeignMouseOrNoMouseBehindTheReceiverIsADeviceFailure) {
  // Failures of the device end with 1, unlike bad input, which ends with 2; a script can tell them
  // apart.
  const ProcessResult foreign = K5wctl({"--simulate=foreign", "status"});
  EXPECT_EQ(foreign.exitCode, 1);
  EXPECT_NE(foreign.err.find("is another model"), std::string::npos) << foreign.err;
  const ProcessResult off = K5wctl({"--simulate=off", "show"});
  EXPECT_EQ(off.exitCode, 1);
  EXPECT_NE(off.err.find("no mouse answers behind it"), std::string::npos) << off.err;
  EXPECT_TRUE(off.out.empty());
}

TEST_F(CliEndToEndTest, NoDeviceAtAllIsADeviceFailure) {
  // The real backend: no mouse of this build's IDs is plugged into a test machine.
  const ProcessResult run = K5wctl({"status"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err,
            "k5wctl: No mouse found: neither the mouse on its cable nor the receiver is plugged "
            "in.\n");
}

TEST_F(CliEndToEndTest, DevicesListsTheNodesAndWithoutAnyExitsWith1) {
  const std::string text = Ok({"--simulate=wired", "devices"});
  EXPECT_NE(text.find("sim:wired/command  the mouse on its cable"), std::string::npos) << text;
  // Only what is plugged in is listed, so the word must not appear at all with the cable alone.
  EXPECT_EQ(text.find("receiver"), std::string::npos) << text;
  const JsonValue listing = Json(Ok({"--simulate=wireless", "--json", "devices"}));
  ASSERT_TRUE(listing.contains("devices") && listing["devices"].is_array()) << listing;
  EXPECT_EQ(listing["devices"].size(), 3u);
  // The real backend: no mouse of this build's IDs is plugged into a test machine.
  const ProcessResult none = K5wctl({"devices"});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err,
            "k5wctl: No mouse found: neither the mouse on its cable nor the receiver is plugged "
            "in.\n");
}

// The trace goes to standard error, holds nothing but transfer and result lines, and leaves
// what the command prints as it was.
TEST_F(CliEndToEndTest, TraceWritesOnlyTransfersAndResultsToStandardError) {
  // Two forms of line are allowed: a transfer with its direction, a number and the bytes in hex,
  // or a result with a command's name and its status. regex_match needs the whole line to fit, so
  // stray text before or after fails too.
  const std::regex line(R"( *\d+ ms  (wired|receiver) +(write|read|input) +\d+  [0-9a-f]+)"
                        R"(|( *\d+ ms  (wired|receiver) +result +\w+: status 0x[0-9A-F]{2}, .+))");
  // The number beside each mode is how many result lines the same status command must leave: 3 on
  // the cable, 8 through the receiver.
  const std::pair<const char*, int> modes[] = {{"--simulate=wired", 3}, {"--simulate=wireless", 8}};
  for (const auto& [mode, commands] : modes) {
    SCOPED_TRACE(mode);
    // The plain run plugs the devices in and the traced one goes on with them, so the two outputs
    // can be compared directly.
    const ProcessResult plain = K5wctl({mode, "status"});
    const ProcessResult traced = K5wctl({"--trace", "--simulate", "status"});
    EXPECT_EQ(traced.exitCode, 0);
    EXPECT_EQ(plain.err, "");
    EXPECT_EQ(traced.out, plain.out);
    std::istringstream lines(traced.err);
    int results = 0;
    for (std::string text; std::getline(lines, text);) {
      EXPECT_TRUE(std::regex_match(text, line)) << text;
      if (text.find(" result ") != std::string::npos) ++results;
    }
    EXPECT_EQ(results, commands);
    // The trace must not carry the path of the test's folder, which would show that it names
    // files.
    EXPECT_EQ(traced.err.find(dir_.string()), std::string::npos);
  }
}

}  // namespace
}  // namespace k5w::cli
