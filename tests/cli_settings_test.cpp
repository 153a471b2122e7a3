/*
 * Checks in-process how NAME=VALUE arguments turn into changes of a SettingsRecord, and how a
 * record turns back into text. Arguments pass through ParseAssignments, which gives either the
 * assignments or one InputError, and ApplyAssignments then writes them into a record whose stored
 * codes are compared. Whether the connection allows a polling rate is a separate step,
 * CheckConnection, because parsing doesn't know the connection. The later tests go the other way,
 * from stored bytes to values, to reports of values out of range and to display texts. Most
 * expectations are differences from the default record.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "button_actions.h"
#include "setting_table.h"

namespace k5w::cli {
namespace {

// A new record on each call, so no case sees another's changes. Expected values below lean on it:
// CPI levels 1, 3 and 4 start at 400, 1600 and 3200 on both axes, the left and right click filters
// at 8, and polling at 4000 Hz.
SettingsRecord Defaults() {
  SettingsRecord record;
  SetDefaultSettings(record);
  return record;
}

// Gives the arguments a name, so that a test can pass a braced list straight in and still hand
// ParseAssignments a vector.
Parsed<std::vector<Assignment>> ParseAll(std::vector<std::string> arguments) {
  return ParseAssignments(arguments);
}

// Parses arguments that must be good and applies them to record.
std::vector<Assignment> Apply(std::vector<std::string> arguments, SettingsRecord& record) {
  Parsed<std::vector<Assignment>> parsed = ParseAll(std::move(arguments));
  // ADD_FAILURE marks the test as failed but doesn't stop it. The early return leaves record
  // untouched and keeps std::get below from throwing on a result that holds an error.
  if (const InputError* error = ErrorOf(parsed)) {
    ADD_FAILURE() << error->text;
    return {};
  }
  ApplyAssignments(std::get<std::vector<Assignment>>(parsed), record);
  return std::get<std::vector<Assignment>>(parsed);
}

// Names the fields in stored order. The click filter is part of the button's entry, so whatever
// moves or replaces a whole entry affects the filter too.
ButtonAssignment Entry(uint8_t action, uint8_t code, uint16_t p1, uint16_t p2, uint8_t filter) {
  return {action, code, p1, p2, filter};
}

// One accepted argument with the three things it must produce: the value reported back, a note
// when that value was rounded, and the bytes in the record.
struct GoodCase {
  std::string argument;
  std::string value;  // the value printed as set
  std::string note;
  std::function<void(const SettingsRecord&)> check;  // the stored encoding, from the defaults
};

// Stored codes are not the typed numbers: polling 1000, 2000 and 4000 become 8, 4 and 2. spdt and
// filter share the clickFilter byte, where 0xF0 and 0xF1 are switch modes and small numbers are
// filter values. In a key action the code adds up modifiers, CTRL 1, Shift 2, Alt 4 and Win 8, so
// alt+win gives 0x0C, and the first parameter is the key's USB HID usage. Modifiers are reported
// in a fixed order, whatever order was typed.
std::vector<GoodCase> GoodCases() {
  return {
      {"cpi-levels=2", "2", "", [](auto& r) { EXPECT_EQ(r.cpiLevelCount, 2); }},
      {"cpi2=1625", "1650", "rounded from 1625",
       [](auto& r) {
         // CPI is stored in steps of 50 and a half step goes up: 1625 is 32.5 steps, so 33 steps,
         // 1650. The leading 0 says that both axes are equal.
         EXPECT_EQ(r.cpiLevels[1], (CpiLevel{0, 1650, 1650}));
       }},
      {"cpi1=50", "50", "",
       [](auto& r) {
         EXPECT_EQ(r.cpiLevels[0], (CpiLevel{0, 50, 50}));
       }},
      {"cpi3.x=26000", "26000", "",
       [](auto& r) {
         // The .x name leaves Y at its default of 1600. The axes now differ, so the leading field
         // must become 1 along with the new X.
         EXPECT_EQ(r.cpiLevels[2], (CpiLevel{1, 26000, 1600}));
       }},
      {"cpi4.y=74", "50", "rounded from 74",
       [](auto& r) {
         // 74 lies below 75, the middle between 50 and 100, and goes down to 50; the case of 75
         // further on goes up to 100.
         EXPECT_EQ(r.cpiLevels[3], (CpiLevel{1, 3200, 50}));
       }},
      {"cpi1.x=400", "400", "",
       [](auto& r) {
         // The leading field comes from comparing the axes, not from which name was used: X is set
         // alone here but equals Y, so it stays 0.
         EXPECT_EQ(r.cpiLevels[0], (CpiLevel{0, 400, 400}));
       }},
      {"cpi2.y=25975", "26000", "rounded from 25975",
       [](auto& r) { EXPECT_EQ(r.cpiLevels[1].cpiY, 26000); }},
      {"cpi3.y=1624", "1600", "rounded from 1624",
       [](auto& r) { EXPECT_EQ(r.cpiLevels[2].cpiY, 1600); }},
      {"cpi4.x=3200", "3200", "", [](auto& r) { EXPECT_EQ(r.cpiLevels[3].cpiX, 3200); }},
      {"cpi2.x=800", "800", "", [](auto& r) { EXPECT_EQ(r.cpiLevels[1].cpiX, 800); }},
      {"cpi3=100", "100", "",
       [](auto& r) {
         EXPECT_EQ(r.cpiLevels[2], (CpiLevel{0, 100, 100}));
       }},
      {"cpi4=75", "100", "rounded from 75", [](auto& r) { EXPECT_EQ(r.cpiLevels[3].cpiX, 100); }},
      {"cpi1.y=99", "100", "rounded from 99", [](auto& r) { EXPECT_EQ(r.cpiLevels[0].cpiY, 100); }},
      {"lod=2mm", "2mm", "", [](auto& r) { EXPECT_EQ(r.liftOffDistance, 2); }},
      {"lod=1MM", "1mm", "", [](auto& r) { EXPECT_EQ(r.liftOffDistance, 1); }},
      {"angle-snapping=on", "on", "", [](auto& r) { EXPECT_EQ(r.angleSnapping, 1); }},
      {"ripple-control=ON", "on", "", [](auto& r) { EXPECT_EQ(r.rippleControl, 1); }},
      {"lift-off-led=off", "off", "", [](auto& r) { EXPECT_EQ(r.liftOffLed, 0); }},
      {"polling=2000", "2000", "", [](auto& r) { EXPECT_EQ(r.pollingRate, 4); }},
      {"polling=1000", "1000", "", [](auto& r) { EXPECT_EQ(r.pollingRate, 8); }},
      {"motion-sync=on", "on", "", [](auto& r) { EXPECT_EQ(r.motionSync, 1); }},
      {"slamclick-filter=off", "off", "", [](auto& r) { EXPECT_EQ(r.filterFlags, 0x10); }},
      {"jitter-filter=off", "off", "", [](auto& r) { EXPECT_EQ(r.filterFlags, 0x01); }},
      {"filter.left=0", "0", "", [](auto& r) { EXPECT_EQ(r.buttons[kSlotLeft].clickFilter, 0); }},
      {"filter.right=12", "12", "",
       [](auto& r) { EXPECT_EQ(r.buttons[kSlotRight].clickFilter, 12); }},
      {"filter.middle=1", "1", "",
       [](auto& r) { EXPECT_EQ(r.buttons[kSlotMiddle].clickFilter, 1); }},
      {"filter.forward=25", "25", "",
       [](auto& r) { EXPECT_EQ(r.buttons[kSlotForward].clickFilter, 25); }},
      {"filter.back=3", "3", "", [](auto& r) { EXPECT_EQ(r.buttons[kSlotBack].clickFilter, 3); }},
      {"spdt.left=safe", "safe", "",
       [](auto& r) { EXPECT_EQ(r.buttons[kSlotLeft].clickFilter, 0xF0); }},
      {"spdt.right=speed", "speed", "",
       [](auto& r) { EXPECT_EQ(r.buttons[kSlotRight].clickFilter, 0xF1); }},
      {"spdt.right=off", "off", "",
       [](auto& r) { EXPECT_EQ(r.buttons[kSlotRight].clickFilter, 8); }},
      {"left-handed=on", "on", "",
       [](auto& r) {
         // The two click codes change places: the left slot gets 0x02, which was the right click,
         // and the right slot gets 0x01.
         EXPECT_EQ(r.buttons[kSlotLeft], Entry(0x00, 0x02, 0, 0, 8));
         EXPECT_EQ(r.buttons[kSlotRight], Entry(0x00, 0x01, 0, 0, 8));
       }},
      {"left-handed=off", "off", "", [](auto& r) { EXPECT_EQ(r, Defaults()); }},
      {"button.first=middle-click", "middle-click", "",
       [](auto& r) { EXPECT_EQ(r.buttons[kSlotRight], Entry(0x00, 0x04, 0, 0, 8)); }},
      {"button.forward=key:Shift+CTRL+A", "key:Shift+CTRL+A", "",
       [](auto& r) { EXPECT_EQ(r.buttons[kSlotForward], Entry(0x02, 0x03, 0x04, 0, 8)); }},
      {"button.back=fixed-cpi:800x1625", "fixed-cpi:800x1650", "Y rounded from 1625",
       [](auto& r) { EXPECT_EQ(r.buttons[kSlotBack], Entry(0x0C, 0, 800, 1650, 8)); }},
      {"button.back=fixed-cpi:26000", "fixed-cpi:26000", "",
       [](auto& r) { EXPECT_EQ(r.buttons[kSlotBack], Entry(0x0C, 0, 26000, 26000, 8)); }},
      {"button.wheel-up=volume-up", "volume-up", "",
       [](auto& r) { EXPECT_EQ(r.buttons[kSlotWheelUp], Entry(0x20, 0xE9, 0, 0, 8)); }},
      {"button.wheel-down=disable", "disable", "",
       [](auto& r) { EXPECT_EQ(r.buttons[kSlotWheelDown], Entry(0xFF, 0, 0, 0, 8)); }},
      {"button.middle=BROWSER", "browser", "",
       [](auto& r) { EXPECT_EQ(r.buttons[kSlotMiddle], Entry(0x18, 0x96, 1, 0, 8)); }},
      {"button.middle=key:f5", "key:F5", "",
       [](auto& r) { EXPECT_EQ(r.buttons[kSlotMiddle], Entry(0x02, 0, 0x3E, 0, 8)); }},
      {"button.middle=key:ctrl++", "key:CTRL++", "",
       [](auto& r) { EXPECT_EQ(r.buttons[kSlotMiddle], Entry(0x02, 0x01, 0x57, 0, 8)); }},
      {"button.middle=key:alt+win+up arrow", "key:Win+Alt+UP ARROW", "",
       [](auto& r) { EXPECT_EQ(r.buttons[kSlotMiddle], Entry(0x02, 0x0C, 0x52, 0, 8)); }},
      {"button.middle=key:Shift+ENTER", "key:Shift+ENTER", "",
       [](auto& r) { EXPECT_EQ(r.buttons[kSlotMiddle], Entry(0x02, 0x02, 0x28, 0, 8)); }},
      {"button.middle=key:Alt+", "key:Alt+", "",
       [](auto& r) { EXPECT_EQ(r.buttons[kSlotMiddle], Entry(0x02, 0x04, 0, 0, 8)); }},
      {"button.wheel-up=cpi-loop", "cpi-loop", "",
       [](auto& r) { EXPECT_EQ(r.buttons[kSlotWheelUp], Entry(0x09, 0xF1, 0, 0, 8)); }},
      {"power-saving=off", "off", "", [](auto& r) { EXPECT_EQ(r.powerSaving, 0x81); }},
      {"power-saving=120", "120", "", [](auto& r) { EXPECT_EQ(r.powerSaving, 120); }},
      {"deep-sleep=1", "1", "", [](auto& r) { EXPECT_EQ(r.deepSleep, 1); }},
      {"deep-sleep=OFF", "off", "", [](auto& r) { EXPECT_EQ(r.deepSleep, 0x83); }},
  };
}

TEST(CliSettingsTest, GoodValuesParseToTheValueSetAndStoreTheirCodes) {
  for (const GoodCase& c : GoodCases()) {
    SCOPED_TRACE(c.argument);
    SettingsRecord record = Defaults();
    // Applied to a new default record for each case, so that a check sees the effect of one
    // argument alone.
    const std::vector<Assignment> assignments = Apply({c.argument}, record);
    // Must stop the test on a mismatch: after a parse error the list is empty and the reads of
    // element 0 below would be out of bounds.
    ASSERT_EQ(assignments.size(), 1u);
    // The value is the one set, in its standard spelling, not the text typed: f5 comes back as F5
    // and cpi2=1625 as 1650.
    EXPECT_EQ(assignments[0].value, c.value);
    EXPECT_EQ(assignments[0].note, c.note);
    c.check(record);
  }
}

// The message is compared whole, so a change to a setting's allowed values or to the wording has
// to be made here too.
struct BadCase {
  std::string argument;
  std::string message;  // the whole message
};

TEST(CliSettingsTest, BadNamesAndValuesAreRefusedNamingWhatIsAllowed) {
  // Numbers are plain digits: a sign, a leading blank, a decimal point or an exponent is refused
  // even where the value would fit. 99999999999 doesn't fit in 32 bits and must get the range
  // message instead of wrapping round to some accepted number. Setting names are matched with
  // their case, so Polling is unknown, although values such as 1MM are taken in either case.
  const BadCase cases[] = {
      {"cpi-levels=0", "bad value \"0\" for cpi-levels: allowed 1..4"},
      {"cpi-levels=5", "bad value \"5\" for cpi-levels: allowed 1..4"},
      {"cpi-levels=", "bad value \"\" for cpi-levels: allowed 1..4"},
      {"cpi1=49", "bad value \"49\" for cpi1: allowed 50..26000"},
      {"cpi2=26001", "bad value \"26001\" for cpi2: allowed 50..26000"},
      {"cpi3=1e3", "bad value \"1e3\" for cpi3: allowed 50..26000"},
      {"cpi4=99999999999", "bad value \"99999999999\" for cpi4: allowed 50..26000"},
      {"cpi1.x=-50", "bad value \"-50\" for cpi1.x: allowed 50..26000"},
      {"cpi2.x= 400", "bad value \" 400\" for cpi2.x: allowed 50..26000"},
      {"cpi3.x=0", "bad value \"0\" for cpi3.x: allowed 50..26000"},
      {"cpi4.x=400.0", "bad value \"400.0\" for cpi4.x: allowed 50..26000"},
      {"cpi1.y=abc", "bad value \"abc\" for cpi1.y: allowed 50..26000"},
      {"cpi2.y=30000", "bad value \"30000\" for cpi2.y: allowed 50..26000"},
      {"cpi3.y=+400", "bad value \"+400\" for cpi3.y: allowed 50..26000"},
      {"cpi4.y=", "bad value \"\" for cpi4.y: allowed 50..26000"},
      {"lod=3mm", "bad value \"3mm\" for lod: allowed 1mm|2mm"},
      {"lod=1", "bad value \"1\" for lod: allowed 1mm|2mm"},
      {"angle-snapping=yes", "bad value \"yes\" for angle-snapping: allowed on|off"},
      {"ripple-control=1", "bad value \"1\" for ripple-control: allowed on|off"},
      {"lift-off-led=", "bad value \"\" for lift-off-led: allowed on|off"},
      {"polling=500", "bad value \"500\" for polling: allowed 1000|2000|4000"},
      {"polling=1000Hz", "bad value \"1000Hz\" for polling: allowed 1000|2000|4000"},
      {"motion-sync=true", "bad value \"true\" for motion-sync: allowed on|off"},
      {"slamclick-filter=2", "bad value \"2\" for slamclick-filter: allowed on|off"},
      {"jitter-filter=onn", "bad value \"onn\" for jitter-filter: allowed on|off"},
      {"filter.left=26", "bad value \"26\" for filter.left: allowed 0..25"},
      {"filter.right=-1", "bad value \"-1\" for filter.right: allowed 0..25"},
      {"filter.middle=x", "bad value \"x\" for filter.middle: allowed 0..25"},
      {"filter.forward=100", "bad value \"100\" for filter.forward: allowed 0..25"},
      {"filter.back=", "bad value \"\" for filter.back: allowed 0..25"},
      {"spdt.left=fast", "bad value \"fast\" for spdt.left: allowed off|speed|safe"},
      {"spdt.right=on", "bad value \"on\" for spdt.right: allowed off|speed|safe"},
      {"left-handed=maybe", "bad value \"maybe\" for left-handed: allowed on|off"},
      {"power-saving=0", "bad value \"0\" for power-saving: allowed off|1..120"},
      {"power-saving=121", "bad value \"121\" for power-saving: allowed off|1..120"},
      {"deep-sleep=never", "bad value \"never\" for deep-sleep: allowed off|1..120"},
      {"deep-sleep=121", "bad value \"121\" for deep-sleep: allowed off|1..120"},
      {"button.first=jump",
       "button.first: bad action \"jump\": allowed left-click, right-click, middle-click, forward, "
       "back, scroll-up, scroll-down, cpi-loop, play-pause, next, previous, mute, volume-up, "
       "volume-down, browser, explorer, disable, key:[Shift+][CTRL+][Win+][Alt+]KEY, "
       "fixed-cpi:X[xY]"},
      {"button.middle=key:", "button.middle: bad action \"key:\": key: names no key"},
      {"button.forward=key:CTRL+QQ",
       "button.forward: bad action \"key:CTRL+QQ\": \"QQ\" is not a key the mouse can store"},
      {"button.back=key:CLEAR",
       "button.back: bad action \"key:CLEAR\": \"CLEAR\" is not a key the mouse can store"},
      {"button.first=fixed-cpi:49",
       "button.first: bad action \"fixed-cpi:49\": fixed-cpi takes X or XxY, each 50..26000"},
      {"button.middle=fixed-cpi:800x",
       "button.middle: bad action \"fixed-cpi:800x\": fixed-cpi takes X or XxY, each 50..26000"},
      {"button.wheel-up=fixed-cpi:800",
       "button.wheel-up: bad action \"fixed-cpi:800\": the wheel does not offer fixed-cpi"},
      {"button.wheel-down=fixed-cpi:800x800",
       "button.wheel-down: bad action \"fixed-cpi:800x800\": the wheel does not offer fixed-cpi"},
      {"cpi5=400", "unknown setting \"cpi5\" (k5wctl --help lists the settings)"},
      {"cpi1.z=400", "unknown setting \"cpi1.z\" (k5wctl --help lists the settings)"},
      {"spdt.middle=speed", "unknown setting \"spdt.middle\" (k5wctl --help lists the settings)"},
      {"button.left=left-click",
       "unknown setting \"button.left\" (k5wctl --help lists the settings)"},
      {"Polling=1000", "unknown setting \"Polling\" (k5wctl --help lists the settings)"},
      {"lod", "\"lod\" is not NAME=VALUE"},
      {"button.first=left-click",
       "button.first: left-click there would make the mouse left-handed; use left-handed=on"},
      {"button.first=LEFT-CLICK",
       "button.first: left-click there would make the mouse left-handed; use left-handed=on"},
      // What the user typed is echoed with its control characters escaped.
      {"lod=\x1b[31m", "bad value \"\\x1b[31m\" for lod: allowed 1mm|2mm"},
      {"\x1b]0;title\x07=1",
       "unknown setting \"\\x1b]0;title\\x07\" (k5wctl --help lists the settings)"},
      {"deep-sleep=a\nb\"\\", "bad value \"a\\nb\\\"\\\\\" for deep-sleep: allowed off|1..120"},
      {"button.middle=key:\x9b",
       "button.middle: bad action \"key:\\x9b\": \"\\x9b\" is not a key the "
       "mouse can store"},
  };
  for (const BadCase& c : cases) {
    const Parsed<std::vector<Assignment>> parsed = ParseAll({c.argument});
    const InputError* error = ErrorOf(parsed);
    // Stops here when the argument was accepted, since error is null then and is read on the next
    // line.
    ASSERT_NE(error, nullptr) << "accepted: " << c.argument;
    EXPECT_EQ(error->text, c.message);
  }
}

// Parsing goes on after the first fault, so that the user sees all of them in one message, one per
// line.
TEST(CliSettingsTest, EveryBadArgumentIsNamedAndTwoValuesForOneFieldAreRefused) {
  const Parsed<std::vector<Assignment>> parsed =
      ParseAll({"lod=2mm", "cpi1=10", "polling=3", "cpi1=400", "cpi1.x=800", "spdt.left=speed",
                "filter.left=3", "lod=1mm"});
  ASSERT_NE(ErrorOf(parsed), nullptr);
  // Bad values come first, in the order typed, then the clashes, ordered by the later argument of
  // each pair. That puts lod last although lod=2mm was typed first. cpi1=10 was refused and so
  // doesn't count as setting cpi1; the clash is reported between cpi1=400 and cpi1.x=800.
  EXPECT_EQ(ErrorOf(parsed)->text,
            "bad value \"10\" for cpi1: allowed 50..26000\n"
            "bad value \"3\" for polling: allowed 1000|2000|4000\n"
            "\"cpi1=400\" and \"cpi1.x=800\" set the same value\n"
            "\"spdt.left=speed\" and \"filter.left=3\" set the same value\n"
            "\"lod=2mm\" and \"lod=1mm\" set the same value");

  SettingsRecord record = Defaults();
  // These pairs touch the same level or button without clashing: X and Y are separate values, and
  // spdt off, unlike speed, may stand beside a filter, whose 3 is what ends up stored.
  Apply({"cpi1.x=400", "cpi1.y=800", "spdt.left=off", "filter.left=3"}, record);
  EXPECT_EQ(record.cpiLevels[0], (CpiLevel{1, 400, 800}));
  EXPECT_EQ(record.buttons[kSlotLeft].clickFilter, 3);
}

// The arguments parse without complaint in each case; the refusal comes from CheckConnection.
// lod=2mm goes first to show that the polling assignment is found behind another one.
TEST(CliSettingsTest, PollingAbove1000IsRefusedOnTheCableOnly) {
  for (const char* rate : {"2000", "4000"}) {
    const Parsed<std::vector<Assignment>> parsed =
        ParseAll({"lod=2mm", std::string("polling=") + rate});
    const auto& assignments = std::get<std::vector<Assignment>>(parsed);
    const std::optional<InputError> wired = CheckConnection(assignments, Connection::Wired);
    ASSERT_TRUE(wired.has_value());
    EXPECT_EQ(wired->text, "bad value \"" + std::string(rate) +
                               "\" for polling: the mouse on its cable runs at 1000 Hz; allowed "
                               "1000");
    EXPECT_FALSE(CheckConnection(assignments, Connection::Wireless).has_value());
  }
  const auto parsed = ParseAll({"polling=1000"});
  EXPECT_FALSE(
      CheckConnection(std::get<std::vector<Assignment>>(parsed), Connection::Wired).has_value());
}

// A whole record, as restore writes it, meets the rule set meets, with the same message: on the
// cable no rate but 1000 Hz may replace the one the mouse holds.
TEST(CliSettingsTest, ARecordMayNotChangeThePollingRateToOneTheCableCannotRun) {
  // wanted and held are whole stored bytes, which may carry more than the rate.
  struct Case {
    uint8_t wanted;
    uint8_t held;
    const char* refused;  // the rate named, or nullptr where it is written
  };
  // A refusal needs two things: a wanted rate above 1000 Hz and a rate other than the one held.
  // The 0x20 bit is no part of the rate, so 4000 with that bit over plain 4000 is no change and is
  // accepted, while over 2000 it is refused and named as 4000.
  const Case cases[] = {
      {kPollingRate4000, kPollingRate1000, "4000"},
      {kPollingRate2000, kPollingRate4000, "2000"},
      {kPollingRate4000 | 0x20, kPollingRate2000, "4000"},
      {kPollingRate4000, kPollingRate4000, nullptr},  // the rate held, as set writes it back
      {kPollingRate4000 | 0x20, kPollingRate4000, nullptr},
      {kPollingRate1000, kPollingRate4000, nullptr},
  };
  for (const Case& c : cases) {
    SettingsRecord wanted = Defaults();
    wanted.pollingRate = c.wanted;
    SettingsRecord held = Defaults();
    held.pollingRate = c.held;
    const std::optional<InputError> wired = CheckConnection(wanted, held, Connection::Wired);
    // Checked for every row, because through the receiver no rate in the table is refused.
    EXPECT_FALSE(CheckConnection(wanted, held, Connection::Wireless).has_value());
    if (c.refused == nullptr) {
      EXPECT_FALSE(wired.has_value()) << int{c.wanted} << " over " << int{c.held};
      // Accepted rows have no message, so the checks below, which read wired, must be skipped.
      continue;
    }
    ASSERT_TRUE(wired.has_value()) << int{c.wanted} << " over " << int{c.held};
    EXPECT_EQ(wired->text, "bad value \"" + std::string(c.refused) +
                               "\" for polling: the mouse on its cable runs at 1000 Hz; allowed "
                               "1000");
  }
}

// Two rules about what a setting leaves behind in a byte it shares with something else.
TEST(CliSettingsTest, PollingReplacesTheWholeByteAndSpdtOffLeavesASwitchModeWithFilter8) {
  SettingsRecord record = Defaults();
  record.pollingRate = 0x22;  // 4000 Hz with a sensor power mode
  record.buttons[kSlotLeft].clickFilter = 0xF1;
  record.buttons[kSlotRight].clickFilter = 5;
  Apply({"polling=4000", "spdt.left=off", "spdt.right=off"}, record);
  // The rate was 4000 Hz before and after, yet 0x22 becomes 0x02: setting polling stores the bare
  // rate code and drops the upper bits.
  EXPECT_EQ(record.pollingRate, 0x02);
  // 0xF1 was a switch mode, so off needs a filter to put in its place and stores 8. The right
  // button held filter 5, which is no switch mode, so off leaves it at 5.
  EXPECT_EQ(record.buttons[kSlotLeft].clickFilter, 8);
  EXPECT_EQ(record.buttons[kSlotRight].clickFilter, 5);
}

TEST(CliSettingsTest, LeftHandedSwitchMovesTheFirstRowAsThePageDoes) {
  SettingsRecord record = Defaults();
  // Gives the first row an action and a filter unlike the defaults, so that the test can follow
  // where each of them goes.
  record.buttons[kSlotRight] = Entry(0x00, 0x04, 0, 0, 5);
  record.buttons[kSlotLeft].clickFilter = 8;
  Apply({"left-handed=on"}, record);
  // The first row's entry moves from the right slot to the left with its filter of 5, and the
  // right slot becomes the left click with filter 8.
  EXPECT_EQ(record.buttons[kSlotLeft], Entry(0x00, 0x04, 0, 0, 5));
  EXPECT_EQ(record.buttons[kSlotRight], Entry(0x00, 0x01, 0, 0, 8));
  Apply({"left-handed=off"}, record);
  EXPECT_EQ(record.buttons[kSlotRight], Entry(0x00, 0x04, 0, 0, 5));
  // Going back is not an exact undo: the middle click returns to the right slot with filter 5, but
  // the left click now has 5 where it began with 8.
  EXPECT_EQ(record.buttons[kSlotLeft], Entry(0x00, 0x01, 0, 0, 5));

  // Left-handed goes first whatever the order: the first row then edits the left button, and
  // the left button's filter is the one given.
  SettingsRecord reordered = Defaults();
  // In the order typed, back would go to the right slot and filter 4 to the left, and the switch
  // would then move the right slot's entry, with its filter 8, over the left one. The 4 would be
  // lost.
  Apply({"button.first=back", "filter.left=4", "left-handed=on"}, reordered);
  EXPECT_EQ(reordered.buttons[kSlotLeft], Entry(0x00, 0x08, 0, 0, 4));
  EXPECT_EQ(reordered.buttons[kSlotRight], Entry(0x00, 0x01, 0, 0, 8));
}

// Ties the two directions together: a value that is printed but not accepted again, or accepted
// with a different code, fails here.
TEST(CliSettingsTest, EveryValueShownParsesBackToTheSameRecord) {
  // Brings in the forms the defaults don't have: a key with a modifier, a fixed CPI with two axes,
  // a switch mode, an off value and a level with unequal axes, cpi3 at 1600 by 50.
  SettingsRecord varied = Defaults();
  Apply({"left-handed=on", "button.first=key:Win+F12", "button.middle=fixed-cpi:400x26000",
         "button.back=explorer", "button.wheel-down=mute", "spdt.right=safe", "cpi3.y=50",
         "power-saving=off", "polling=2000"},
        varied);
  for (const SettingsRecord& record : {Defaults(), varied}) {
    for (const Setting& setting : Settings()) {
      const std::optional<std::string> value = setting.value(record);
      // Both records hold allowed values, so each setting must have a text; going on without one
      // would read an empty optional.
      ASSERT_TRUE(value.has_value()) << setting.name;
      // cpiN shows "XxY" for unequal axes, which only cpiN.x and cpiN.y set; a filter shows
      // "none" while its button is in a switch mode.
      if (!setting.shown || *value == "none") continue;
      SettingsRecord again = record;
      Apply({setting.name + "=" + *value}, again);
      // Compares the whole record, so setting a value to what it already is may not disturb any
      // other field either.
      EXPECT_EQ(again, record) << setting.name << "=" << *value;
    }
  }
}

// Breaks one field of each kind and expects the setting that owns it, with the raw content in a
// form that suits the field.
TEST(CliSettingsTest, ValuesOutsideTheAllowedOnesAreNamedOnceWithWhatIsStored) {
  EXPECT_TRUE(SettingsOutOfRange(Defaults()).empty());
  SettingsRecord record = Defaults();
  record.cpiLevelCount = 0;
  record.cpiLevels[1].cpiX = 30000;
  // 1625 lies within 50..26000 but is no multiple of 50. Typed input is rounded, while a stored
  // value is reported as it is.
  record.cpiLevels[2].cpiY = 1625;
  record.liftOffDistance = 3;
  record.pollingRate = 0x03;
  // One byte holds both filter switches, with 0x01 for slamclick and 0x10 for jitter. The extra
  // 0x20 fits neither, so both settings are reported with the same flags.
  record.filterFlags = 0x31;
  // 0xF1 is a switch mode on the left and right buttons, but the middle one has no spdt setting,
  // so it counts as a filter of 241, above 25.
  record.buttons[kSlotMiddle].clickFilter = 0xF1;
  record.buttons[kSlotWheelUp] = Entry(0x05, 0x01, 0, 0, 8);
  // Zero is neither the code for off nor a number in 1..120.
  record.deepSleep = 0;
  std::vector<std::pair<std::string, std::string>> found;
  for (const Setting* setting : SettingsOutOfRange(record)) {
    found.emplace_back(setting->name, FoundText(*setting, record));
  }
  // The order is that of the result, not of the changes above. A wrong axis is named once, as
  // cpi2.x, and not again as cpi2.
  EXPECT_EQ(found, (std::vector<std::pair<std::string, std::string>>{
                       {"cpi-levels", "0"},
                       {"cpi2.x", "30000"},
                       {"cpi3.y", "1625"},
                       {"lod", "3"},
                       {"polling", "code 0x03"},
                       {"slamclick-filter", "flags 0x31"},
                       {"jitter-filter", "flags 0x31"},
                       {"filter.middle", "241"},
                       {"button.wheel-up", "action 0x05, code 0x01, parameters 0 and 0"},
                       {"deep-sleep", "0"},
                   }));
  // A setting that is in range can be asked about too and gives its ordinary value.
  EXPECT_EQ(FoundText(*FindSetting("cpi1"), record), "400");
}

TEST(CliSettingsTest, DisplayUsesThePagesTexts) {
  SettingsRecord record = Defaults();
  // Holds record by reference, so the calls after the second Apply show the changed record. Names
  // must exist in the table, since the result of FindSetting is dereferenced unchecked.
  auto text = [&record](const char* name, Connection connection = Connection::Wireless) {
    return DisplayText(*FindSetting(name), record, connection);
  };
  EXPECT_EQ(text("polling"), "4000Hz");
  // The stored rate isn't the one in effect on the cable, so both are shown.
  EXPECT_EQ(text("polling", Connection::Wired), "1000Hz on the cable (4000Hz stored)");
  EXPECT_EQ(text("spdt.left"), "OFF");
  EXPECT_EQ(text("power-saving"), "after 1 minute(s)");
  EXPECT_EQ(text("button.first"), "RIGHT CLICK");
  EXPECT_EQ(DisplayLabel(*FindSetting("button.first"), record), "Right Button");
  Apply({"left-handed=on", "spdt.right=speed", "deep-sleep=off", "button.middle=key:Shift+CTRL+A",
         "button.back=fixed-cpi:800"},
        record);
  // Written straight into the record, because parsing offers no way to make an action with these
  // codes.
  record.buttons[kSlotWheelUp] = Entry(0x05, 0x03, 0, 0, 8);
  // The first row stands for the button opposite the main click: its label changes with the hand,
  // while its action stays RIGHT CLICK because the entry moved along.
  EXPECT_EQ(DisplayLabel(*FindSetting("button.first"), record), "Left Button");
  EXPECT_EQ(text("button.first"), "RIGHT CLICK");
  EXPECT_EQ(text("spdt.right"), "ZQ Speed Mode");
  // The filter byte holds the speed mode at this point, so there is no filter value to show.
  EXPECT_EQ(text("filter.right"), "none");
  EXPECT_EQ(text("deep-sleep"), "off");
  EXPECT_EQ(text("button.middle"), "Shift+CTRL+A");
  // With equal axes a single number is shown.
  EXPECT_EQ(text("button.back"), "CPI: 800");
  // An action that isn't in the table is still shown, with its raw codes, instead of being left
  // blank.
  EXPECT_EQ(text("button.wheel-up"), "unknown (action 0x05, code 0x03)");
}

}  // namespace
}  // namespace k5w::cli
