/*
 * Runs the set command against a simulated mouse and checks the commands sent, the pauses between
 * them, the text printed and the block the mouse ends up with. A test plugs a device first, then
 * calls Set, and reads the outcome from the model's log and the virtual clock. The last test skips
 * the command and calls the read-back step directly.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "commands.h"
#include "factory_block.h"
#include "set_command.h"
#include "settings_update.h"
#include "sim_fixture.h"

namespace k5w::cli {
namespace {

using sim::TransferOp;
using sim::Unit;
using Sleeps = std::vector<Millis>;
namespace cmd = command_code;

class SetCommandTest : public test::SimFixture {
 protected:
  // Empties the output, the log and the recorded pauses first, so that a test with several runs
  // judges the latest one alone.
  int Set(std::vector<std::string> arguments) {
    out_.str({});
    err_.str({});
    CommandContext context{out_, err_};
    model_->ClearLog();
    clock_.ClearSleeps();
    return SetCommand().Run(context, arguments);
  }

  // Lists the command codes, taken from the second byte of each SetFeature transfer. Read requests
  // go out the same way, so a run that changes nothing still shows kReadConfigBlock.
  std::vector<uint8_t> Written() const {
    std::vector<uint8_t> codes;
    for (const sim::TransferRecord& record : model_->Log()) {
      if (record.op == TransferOp::SetFeature) codes.push_back(record.bytes[1]);
    }
    return codes;
  }

  SettingsRecord Held() const {
    SettingsRecord record;
    ParseBlock(model_->Mouse().block, record);
    return record;
  }

  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(SetCommandTest, WirelessSensorValueChecksTheLinkAndWritesOnlyTheSensorGroupWith880) {
  PlugReceiver();
  ASSERT_EQ(Set({"cpi1=1625"}), kExitOk) << err_.str();
  EXPECT_EQ(Written(),
            (std::vector<uint8_t>{cmd::kLinkCheck, cmd::kGetMouseInfo, cmd::kLinkCheck,
                                  cmd::kReadConfigBlock, cmd::kLinkCheck, cmd::kWriteSensorSettings,
                                  cmd::kLinkCheck, cmd::kReadConfigBlock}));
  // The pauses pair up with the eight commands above: 300 after a link check, 350 after the mouse
  // info, 400 after a block read and 880 after the sensor write.
  EXPECT_EQ(clock_.Sleeps(), (Sleeps{Millis{300}, Millis{350}, Millis{300}, Millis{400},
                                     Millis{300}, Millis{880}, Millis{300}, Millis{400}}));
  // 1625 lies halfway between 1600 and 1650 and goes up; cpi1 sets both axes alike.
  EXPECT_EQ(out_.str(), "cpi1 = 1650 (rounded from 1625)\nWritten: sensor.\n");
  EXPECT_EQ(Held().cpiLevels[0], (CpiLevel{0, 1650, 1650}));
}

TEST_F(SetCommandTest, WiredWritesEachChangedGroupWith500InSensorGeneralButtonsOrder) {
  PlugWired();
  // The arguments name a button, a general and a sensor setting in that order; the writes come out
  // in group order all the same.
  ASSERT_EQ(Set({"button.back=mute", "deep-sleep=9", "lod=2mm"}), kExitOk) << err_.str();
  EXPECT_EQ(Written(), (std::vector<uint8_t>{cmd::kReadConfigBlock, cmd::kWriteSensorSettings,
                                             cmd::kWriteGeneralSettings, cmd::kWriteButtonMap,
                                             cmd::kWriteButtonMap, cmd::kReadConfigBlock}));
  // The button map takes two writes, each followed by 500 and then 100, which makes eight pauses
  // for six commands.
  EXPECT_EQ(clock_.Sleeps(), (Sleeps{Millis{110}, Millis{500}, Millis{500}, Millis{500},
                                     Millis{100}, Millis{500}, Millis{100}, Millis{110}}));
  EXPECT_EQ(Held().deepSleep, 9);
  EXPECT_EQ(Held().liftOffDistance, 2);
  EXPECT_EQ(Held().buttons[kSlotBack].code, 0xE2);
}

TEST_F(SetCommandTest, AValueTheMouseHoldsAlreadyWritesNothing) {
  PlugWired();
  ASSERT_EQ(Set({"lod=1mm", "spdt.left=off"}), kExitOk);
  // The one read is enough to see that nothing differs, so there is no write and no read-back.
  EXPECT_EQ(Written(), (std::vector<uint8_t>{cmd::kReadConfigBlock}));
  EXPECT_EQ(out_.str(),
            "lod = 1mm\nspdt.left = off\nThe mouse holds these values already; "
            "nothing written.\n");
}

TEST_F(SetCommandTest, BadInputIsRefusedWithExit2BeforeAnythingIsWritten) {
  PlugWired();
  // The good lod value comes first and is still not applied: one bad value refuses the whole list
  // before any transfer.
  EXPECT_EQ(Set({"lod=2mm", "cpi1=20"}), kExitBadInput);
  EXPECT_EQ(err_.str(), "k5wctl: bad value \"20\" for cpi1: allowed 50..26000\n");
  EXPECT_TRUE(model_->Log().empty());

  EXPECT_EQ(Set({"lod=2mm", "polling=4000"}), kExitBadInput);
  EXPECT_EQ(Written(), std::vector<uint8_t>{});
  EXPECT_EQ(model_->Mouse().block, sim::FactoryBlock());

  EXPECT_EQ(Set({}), kExitBadInput);
  EXPECT_EQ(err_.str(), "k5wctl set: usage: k5wctl set NAME=VALUE...\n");
}

TEST_F(SetCommandTest, AFailedWriteSaysWhichGroupsWereWrittenAndWhichNot) {
  PlugWired();
  // Makes the second of the three group writes fail: sensor is already in the mouse by then, and
  // buttons are never sent.
  model_->OverrideStatus(cmd::kWriteGeneralSettings, 0x02);
  EXPECT_EQ(Set({"lod=2mm", "motion-sync=on", "button.middle=back"}), kExitDeviceFailure);
  EXPECT_EQ(err_.str(),
            "k5wctl: WriteGeneralSettings failed: no answer from the mouse. Written: sensor. Not "
            "written: general, buttons.\n");
  EXPECT_EQ(Held().liftOffDistance, 2);
  EXPECT_EQ(Held().buttons[kSlotMiddle].code, 0x04);
}

TEST_F(SetCommandTest, ReadBackNamesEveryValueTheMouseDoesNotHold) {
  PlugWired();
  DeviceSession session;
  ASSERT_FALSE(session.Open());
  SettingsRecord wanted;
  ParseBlock(sim::FactoryBlock(), wanted);
  // Nothing is written here, so the mouse still holds the factory values. cpi1.y is checked too
  // but left equal, and must not be reported.
  wanted.cpiLevels[0].cpiX = 1650;
  wanted.motionSync = 1;
  const std::vector<const Setting*> checked = {FindSetting("cpi1.x"), FindSetting("cpi1.y"),
                                               FindSetting("motion-sync")};
  const ReadBack readBack = ReadBackSettings(session, wanted, checked);
  // A value that was not taken is no read error; ReportNotTaken turns it into the device failure
  // exit code.
  EXPECT_FALSE(readBack.error);
  EXPECT_EQ(readBack.notTaken, (std::vector<const Setting*>{checked[0], checked[2]}));
  CommandContext context{out_, err_};
  EXPECT_EQ(ReportNotTaken(context, readBack, wanted), kExitDeviceFailure);
  EXPECT_EQ(err_.str(),
            "k5wctl: the mouse did not take cpi1.x: set 1650, the mouse holds 400\n"
            "k5wctl: the mouse did not take motion-sync: set on, the mouse holds off\n");
}

}  // namespace
}  // namespace k5w::cli
