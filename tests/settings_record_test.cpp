/*
 * Checks the ways a settings record is converted: parsed from the config block, packed into the
 * sensor, general and button payloads, encoded for comparison, filled with defaults and copied
 * group by group. FixtureRecord is the hand-written counterpart of the block the fixture loads, so
 * parsing and packing are checked against the same values. The last tests compare g_settings with
 * g_appliedSettings through the Apply button's handler. These globals outlive a test, so the
 * fixture resets them before and after.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "block_fixture.h"
#include "device_globals.h"
#include "settings_record.h"

namespace k5w {
namespace {

// The record the fixture block holds, written out by hand from the fixture's bytes.
SettingsRecord FixtureRecord() {
  SettingsRecord r;
  r.header = 0xA5;
  r.deepSleep = 0x85;
  r.powerSaving = 0x0A;
  r.pollingRate = 0x24;
  r.filterFlags = 0x11;
  r.preserved07 = 0x37;
  r.liftOffLed = 0;
  r.liftOffDistance = 2;
  r.angleSnapping = 1;
  r.rippleControl = 1;
  r.motionSync = 1;
  r.preserved0D = 0x3D;
  r.cpiLevelCount = 3;
  // The cast wraps past 0xFF: index 15 gives 0xFF, index 16 gives 0x00 and index 19 gives 0x03.
  for (uint8_t i = 0; i < 20; ++i) r.preserved0F[i] = static_cast<uint8_t>(0xF0 + i);
  // Levels 2 and 4 carry the flag 1 and a different value for each axis, so swapped axes would
  // show.
  r.cpiLevels = {CpiLevel{0, 400, 400}, CpiLevel{1, 800, 1600}, CpiLevel{0, 26000, 26000},
                 CpiLevel{1, 1625, 75}};
  // The last number is the click filter. The first five slots have five different ones, which lets
  // the general payload test notice a wrong order.
  r.buttons = {ButtonAssignment{0x00, 0x01, 0, 0, 5},  ButtonAssignment{0x00, 0x04, 0, 0, 0xF1},
               ButtonAssignment{0x02, 0x05, 6, 0, 12}, ButtonAssignment{0x0C, 0x00, 800, 1600, 25},
               ButtonAssignment{0x20, 0xCD, 0, 0, 8},  ButtonAssignment{0x09, 0xF1, 0, 0, 8},
               ButtonAssignment{0x18, 0x96, 1, 0, 8},  ButtonAssignment{0xFF, 0x00, 0, 0, 8}};
  return r;
}

class SettingsRecordTest : public ::testing::Test {
 protected:
  SettingsRecordTest() {
    ResetDeviceGlobals();
    g_configBlock = test::LoadBlockFixture();
  }
  ~SettingsRecordTest() override { ResetDeviceGlobals(); }
};

TEST_F(SettingsRecordTest, ParseTakesEveryFieldFromItsBlockPositionUnchanged) {
  SettingsRecord record;
  ParseConfigBlock(record);
  EXPECT_EQ(record, FixtureRecord());
}

TEST_F(SettingsRecordTest, SensorPayloadCarriesLevelCountBeforePreserved0D) {
  // CPI values go low byte first: 400 is 0x0190 and is sent as 0x90, 0x01. The sixth byte is 0
  // although motionSync is 1 in the record, because motion sync travels in the general payload.
  const SensorPayload expected = {0x37, 0x00, 0x02, 0x01, 0x01, 0x00, 0x03, 0x3D,  // switches
                                  0x00, 0x90, 0x01, 0x90, 0x01,                    // level 1
                                  0x01, 0x20, 0x03, 0x40, 0x06,                    // level 2
                                  0x00, 0x90, 0x65, 0x90, 0x65,                    // level 3
                                  0x01, 0x59, 0x06, 0x4B, 0x00};                   // level 4
  EXPECT_EQ(PackSensorPayload(FixtureRecord()), expected);
}

TEST_F(SettingsRecordTest, GeneralPayloadCarriesFiltersOfSlotsZeroToFourInSlotOrder) {
  // In order: motionSync, pollingRate, filterFlags, powerSaving, the click filters of slots 0 to
  // 4, then deepSleep. The filters of slots 5 to 7 are not part of this write.
  const GeneralPayload expected = {0x01, 0x24, 0x11, 0x0A, 5, 0xF1, 12, 25, 8, 0x85};
  EXPECT_EQ(PackGeneralPayload(FixtureRecord()), expected);
}

TEST_F(SettingsRecordTest, ButtonPayloadIsTheEightSlotsInBlockForm) {
  const ButtonPayload payload = PackButtonPayload(FixtureRecord());
  // The slots start at 0x37: the 20 preserved bytes run from 0x0F to 0x22, then four levels of 5
  // bytes fill 0x23 to 0x36.
  EXPECT_TRUE(std::equal(payload.begin(), payload.end(), g_configBlock.begin() + 0x37));
}

TEST_F(SettingsRecordTest, CompareEncodingIsTheBlockLayoutWithUninterpretedBytesZero) {
  const CompareEncoding encoding = EncodeForCompare(FixtureRecord());
  // Eight slots of 7 bytes from 0x37 end just before 0x6F; the rest, up to kCompareSize, is zero
  // padding.
  std::vector<uint8_t> expected(g_configBlock.begin(), g_configBlock.begin() + 0x6F);
  // The record has no field for these two bytes, so a difference in them cannot show up in a
  // comparison.
  expected[0x01] = expected[0x02] = 0;
  expected.resize(kCompareSize, 0);
  EXPECT_EQ(std::vector<uint8_t>(encoding.begin(), encoding.end()), expected);
}

TEST_F(SettingsRecordTest, DefaultsReplaceEveryFieldButPreserved0F) {
  // Starts from a filled record rather than an empty one, so that a field the defaults skip keeps
  // its old value and is noticed.
  SettingsRecord record = FixtureRecord();
  SetDefaultSettings(record);
  EXPECT_EQ(record.pollingRate, 0x02);
  EXPECT_EQ(record.powerSaving, 0x01);
  EXPECT_EQ(record.deepSleep, 0x03);
  EXPECT_EQ(record.filterFlags, 0x11);
  EXPECT_EQ(record.preserved0D, 0x02);
  EXPECT_EQ(record.cpiLevelCount, 4);
  EXPECT_EQ(record.liftOffLed, 1);
  EXPECT_EQ(record.liftOffDistance, 1);
  // The OR is 0 only if every one of the five fields is 0.
  EXPECT_EQ(record.header | record.preserved07 | record.angleSnapping | record.rippleControl |
                record.motionSync,
            0);
  EXPECT_EQ(record.cpiLevels[0], (CpiLevel{0, 400, 400}));
  EXPECT_EQ(record.cpiLevels[3], (CpiLevel{0, 3200, 3200}));
  EXPECT_EQ(record.buttons[1], (ButtonAssignment{0x00, 0x02, 0, 0, 8}));
  EXPECT_EQ(record.buttons[5], (ButtonAssignment{0x09, 0xF1, 0, 0, 8}));
  EXPECT_EQ(record.buttons[7], (ButtonAssignment{0x01, 0xFF, 0, 0, 8}));
  EXPECT_EQ(record.preserved0F, FixtureRecord().preserved0F);
}

TEST_F(SettingsRecordTest, CopyingAGroupTakesExactlyTheFieldsItsWriteCarries) {
  const SettingsRecord from = FixtureRecord();
  SettingsRecord defaults;
  SetDefaultSettings(defaults);

  // Copies onto defaults and compares whole records, so both a forgotten field and one copied too
  // many fail the test. motionSync stays at its default here, since it belongs to the general
  // group.
  SettingsRecord sensor = defaults;
  CopySensorGroup(from, sensor);
  SettingsRecord expectedSensor = defaults;
  expectedSensor.preserved07 = from.preserved07;
  expectedSensor.liftOffLed = from.liftOffLed;
  expectedSensor.liftOffDistance = from.liftOffDistance;
  expectedSensor.angleSnapping = from.angleSnapping;
  expectedSensor.rippleControl = from.rippleControl;
  expectedSensor.cpiLevelCount = from.cpiLevelCount;
  expectedSensor.preserved0D = from.preserved0D;
  expectedSensor.cpiLevels = from.cpiLevels;
  EXPECT_EQ(sensor, expectedSensor);

  SettingsRecord general = defaults;
  CopyGeneralGroup(from, general);
  SettingsRecord expectedGeneral = defaults;
  expectedGeneral.motionSync = from.motionSync;
  expectedGeneral.pollingRate = from.pollingRate;
  expectedGeneral.filterFlags = from.filterFlags;
  expectedGeneral.powerSaving = from.powerSaving;
  expectedGeneral.deepSleep = from.deepSleep;
  // Just the click filters of these slots move with the general group; what the buttons do stays
  // as it was in the target.
  for (size_t slot = kSlotLeft; slot <= kSlotForward; ++slot) {
    expectedGeneral.buttons[slot].clickFilter = from.buttons[slot].clickFilter;
  }
  EXPECT_EQ(general, expectedGeneral);
}

class ApplyButtonTest : public SettingsRecordTest {
 protected:
  ApplyButtonTest() {
    // The base constructor has reset the globals by now, so the handler and the two equal records
    // set here are what the test starts with. The handler keeps every state it is told, the latest
    // at the back.
    SetApplyButtonHandler([this](bool enable) { states_.push_back(enable); });
    g_settings = g_appliedSettings = FixtureRecord();
  }
  std::vector<bool> states_;
};

TEST_F(ApplyButtonTest, EqualRecordsDisableApply) {
  RefreshApplyButton();
  EXPECT_EQ(states_, std::vector<bool>{false});
}

TEST_F(ApplyButtonTest, AnyInterpretedFieldThatDiffersEnablesApply) {
  // Each edit changes one field, such as deepSleep from 0x85 to 0x05, and they reach from the
  // header to the last slot's filter.
  const std::vector<std::function<void(SettingsRecord&)>> edits = {
      [](SettingsRecord& r) { r.header ^= 1; },
      [](SettingsRecord& r) { r.pollingRate = 0x04; },
      [](SettingsRecord& r) { r.deepSleep ^= 0x80; },
      [](SettingsRecord& r) { r.preserved0F[19] ^= 1; },
      [](SettingsRecord& r) { r.cpiLevels[3].xyDiffer = 0; },
      [](SettingsRecord& r) { r.cpiLevels[1].cpiY = 850; },
      [](SettingsRecord& r) { r.buttons[5].param2 = 1; },
      [](SettingsRecord& r) { r.buttons[7].clickFilter = 0; },
  };
  for (size_t i = 0; i < edits.size(); ++i) {
    g_settings = g_appliedSettings;
    edits[i](g_settings);
    RefreshApplyButton();
    EXPECT_TRUE(states_.back()) << "edit " << i;
    // Makes the edited record the applied one, so Apply must go off again. Edits therefore pile up
    // over the rounds, but each round begins with two equal records.
    CopyToApplied();
    RefreshApplyButton();
    EXPECT_FALSE(states_.back()) << "edit " << i;
  }
}

}  // namespace
}  // namespace k5w
