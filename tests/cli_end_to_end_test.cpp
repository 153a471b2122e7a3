#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "json_parser.h"
#include "k5wctl_process.h"
#include "temp_dir.h"

namespace k5w::cli {
namespace {

namespace fs = std::filesystem;

using test::ProcessResult;
using test::ReadText;

// Runs the built k5wctl with a state folder of the test's own, so that each test starts with a
// fresh simulated device.
class CliEndToEndTest : public ::testing::Test {
 protected:
  ProcessResult K5wctl(const std::vector<std::string>& arguments) {
    return test::RunK5wctlProcess(arguments, dir_);
  }

  // Runs k5wctl expecting success and returns what it printed.
  std::string Ok(std::vector<std::string> arguments) {
    const ProcessResult run = K5wctl(arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.out;
  }

  static JsonValue Json(const std::string& text) {
    const JsonParseResult parsed = ParseJson(text);
    EXPECT_TRUE(parsed.value.has_value()) << parsed.error << " in " << text;
    return parsed.value.value_or(JsonValue());
  }

  static std::string Field(const JsonValue& object, const char* name) {
    const JsonValue* value = object.Find(name);
    return value && value->AsString() ? *value->AsString() : "(missing)";
  }

  // The "value" of one setting in show --json output.
  static std::string SettingValue(const JsonValue& show, const char* name) {
    const JsonValue* settings = show.Find("settings");
    const JsonValue* setting = settings ? settings->Find(name) : nullptr;
    return setting ? Field(*setting, "value") : "(missing)";
  }

  // The columns of the show line of a setting: cells are separated by two blanks or more.
  static std::vector<std::string> Columns(const std::string& show, const std::string& name) {
    std::istringstream lines(show);
    for (std::string line; std::getline(lines, line);) {
      if (!line.ends_with("  " + name)) continue;
      std::vector<std::string> cells;
      for (size_t at = line.find_first_not_of(' '); at != std::string::npos;) {
        const size_t end = line.find("  ", at);
        cells.push_back(line.substr(at, end - at));
        at = end == std::string::npos ? end : line.find_first_not_of(' ', end);
      }
      return cells;
    }
    return {};
  }

  // Every setting row starts its value and its name in the same columns as every other row.
  static void ExpectAligned(const std::string& show) {
    std::istringstream lines(show);
    size_t nameColumn = std::string::npos;
    for (std::string line; std::getline(lines, line);) {
      if (!line.starts_with("  ")) continue;  // a page heading
      const size_t column = line.rfind("  ") + 2;
      if (nameColumn == std::string::npos) nameColumn = column;
      EXPECT_EQ(column, nameColumn) << line;
    }
  }

  test::TempDir temp_{"k5wctl-e2e"};
  const fs::path& dir_ = temp_.path();
};

TEST_F(CliEndToEndTest, WiredStatusIsAlignedAndItsJsonParses) {
  const std::string text = Ok({"--simulate=wired", "status"});
  EXPECT_EQ(text,
            "Connection:               Wired\n"
            "Software Version:         1.03\n"
            "Mouse Firmware Version:   1.03\n"
            "Dongle Firmware Version:  -\n"
            "Battery Level:            Charging\n");
  const JsonValue json = Json(Ok({"--simulate", "--json", "status"}));
  EXPECT_EQ(Field(json, "connection"), "Wired");
  EXPECT_EQ(Field(json, "softwareVersion"), "1.03");
  EXPECT_EQ(*json.Find("batteryLevel"), JsonValue(85));
  EXPECT_TRUE(json.Find("receiverFirmware")->IsNull());
}

TEST_F(CliEndToEndTest, WirelessStatusShowsTheReceiverAndTheBatteryInPercent) {
  const JsonValue json = Json(Ok({"--simulate=wireless", "status", "--json"}));
  EXPECT_EQ(Field(json, "connection"), "Wireless");
  EXPECT_EQ(Field(json, "mouseFirmware"), "1.03");
  EXPECT_EQ(Field(json, "receiverFirmware"), "1.05");
  EXPECT_EQ(Field(json, "battery"), "85%");
}

TEST_F(CliEndToEndTest, WithBothPluggedStatusIsWiredAndShowsTheReceiver) {
  const std::string text = Ok({"--simulate=both", "status"});
  EXPECT_NE(text.find("Connection:               Wired\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Dongle Firmware Version:  1.05\n"), std::string::npos) << text;
}

TEST_F(CliEndToEndTest, SetThenShowShowsTheNewValuesUnderThePagesNames) {
  const std::string before = Ok({"--simulate=wired", "show"});
  EXPECT_EQ(Columns(before, "button.middle"),
            (std::vector<std::string>{"Middle Button", "MIDDLE CLICK", "button.middle"}));
  ExpectAligned(before);

  EXPECT_EQ(Ok({"--simulate", "set", "cpi1=1625", "button.middle=key:Shift+ctrl+a"}),
            "cpi1 = 1650 (rounded from 1625)\n"
            "button.middle = key:Shift+CTRL+A\n"
            "Written: sensor, buttons.\n");

  const std::string after = Ok({"--simulate", "show"});
  EXPECT_EQ(Columns(after, "cpi1.x"), (std::vector<std::string>{"CPI 1 X", "1650", "cpi1.x"}));
  EXPECT_EQ(Columns(after, "button.middle"),
            (std::vector<std::string>{"Middle Button", "Shift+CTRL+A", "button.middle"}));
  const JsonValue json = Json(Ok({"--simulate", "show", "--json"}));
  EXPECT_EQ(SettingValue(json, "cpi1.y"), "1650");
  EXPECT_EQ(SettingValue(json, "button.middle"), "key:Shift+CTRL+A");
  EXPECT_EQ(SettingValue(json, "polling"), "4000");
}

TEST_F(CliEndToEndTest, BackupThenChangeThenRestoreGivesTheOriginalBlock) {
  const std::string original = Ok({"--simulate=wired", "dump"});
  const std::string backup = (dir_ / "backup.json").string();
  Ok({"--simulate", "backup", backup});
  const JsonValue saved = Json(ReadText(backup));
  EXPECT_EQ(Field(saved, "format"), "k5wctl-backup");
  EXPECT_EQ(Field(saved, "mouseFirmware"), "1.03");

  Ok({"--simulate", "set", "lod=2mm", "deep-sleep=off", "button.wheel-up=mute"});
  EXPECT_NE(Ok({"--simulate", "dump"}), original);
  EXPECT_EQ(Ok({"--simulate", "restore", backup}), "Written: sensor, general, buttons.\n");
  EXPECT_EQ(Ok({"--simulate", "dump"}), original);
}

TEST_F(CliEndToEndTest, ResetRestoresTheFactorySettings) {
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
    EXPECT_EQ(run.exitCode, 2) << arguments[1] << " " << (arguments.size() > 2 ? arguments[2] : "");
    EXPECT_TRUE(run.err.starts_with("k5wctl")) << run.err;
  }
  const ProcessResult set = K5wctl(bad[0]);
  EXPECT_EQ(set.err,
            "k5wctl: bad value \"30000\" for cpi1: allowed 50..26000\n"
            "k5wctl: button.wheel-up: bad action \"fixed-cpi:400\": the wheel does not offer "
            "fixed-cpi\n");
  EXPECT_EQ(K5wctl(bad[1]).err,
            "k5wctl: bad value \"2000\" for polling: the mouse on its cable runs at 1000 Hz; "
            "allowed 1000\n");
  EXPECT_EQ(Ok({"--simulate", "dump"}), before);
}

TEST_F(CliEndToEndTest, AForeignMouseOrNoMouseBehindTheReceiverIsADeviceFailure) {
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

}  // namespace
}  // namespace k5w::cli
