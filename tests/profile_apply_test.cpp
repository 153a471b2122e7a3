/*
 * Applies a saved record to the simulated mouse and checks the commands sent, the text printed and
 * what the mouse holds afterwards. A test takes the record the mouse holds, changes some fields
 * and hands it to Apply, which clears the log and writes the differing groups. A config read comes
 * before the writes, to compare, and another after them.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "commands.h"
#include "saved_settings_write.h"
#include "settings_update.h"
#include "sim_fixture.h"

namespace k5w::cli {
namespace {

using sim::TransferOp;
namespace cmd = command_code;

// A profile written over what the mouse holds: only the groups that differ, under one claim.
class ProfileApplyTest : public test::SimFixture {
 protected:
  int Apply(const SettingsRecord& saved) {
    context_.wrote = false;
    model_->ClearLog();
    return WriteSavedSettings(context_, saved, SavedGroups::kDiffering, "applied", "Desktop");
  }

  std::vector<uint8_t> Written() const {
    std::vector<uint8_t> codes;
    for (const sim::TransferRecord& record : model_->Log()) {
      // Config reads are listed too, since they are also asked for with a feature write.
      if (record.op == TransferOp::SetFeature) codes.push_back(record.bytes[1]);
    }
    return codes;
  }

  // Parsed straight from the model, so it adds no transfers to the log that Written() reads.
  SettingsRecord Held() const {
    SettingsRecord record;
    ParseBlock(model_->Mouse().block, record);
    return record;
  }

  std::ostringstream out_;
  std::ostringstream err_;
  CommandContext context_{out_, err_};
};

TEST_F(ProfileApplyTest, WritesExactlyTheGroupsThatDifferAndNothingForAnEqualProfile) {
  PlugWired();
  struct Case {
    std::string name;
    void (*change)(SettingsRecord& record);
    std::vector<uint8_t> written;
    std::string said;
  };
  const std::vector<Case> cases = {
      {"equal",
       [](SettingsRecord&) {},
       {cmd::kReadConfigBlock},
       "The mouse holds these settings already; nothing written.\n"},
      {"sensor",
       [](SettingsRecord& r) { r.liftOffDistance ^= 1; },
       {cmd::kReadConfigBlock, cmd::kWriteSensorSettings, cmd::kReadConfigBlock},
       "Written: sensor.\n"},
      {"general and buttons",
       [](SettingsRecord& r) {
         r.deepSleep = 9;
         // This one changed slot takes two button map writes, as the expected list shows.
         r.buttons[kSlotBack].code = 0xE2;
       },
       {cmd::kReadConfigBlock, cmd::kWriteGeneralSettings, cmd::kWriteButtonMap,
        cmd::kWriteButtonMap, cmd::kReadConfigBlock},
       "Written: general, buttons.\n"},
  };
  for (const Case& c : cases) {
    // Starts from what the previous case left in the mouse, so a case differs only by its own
    // change.
    SettingsRecord saved = Held();
    c.change(saved);
    out_.str({});
    ASSERT_EQ(Apply(saved), kExitOk) << c.name << ": " << err_.str();
    EXPECT_EQ(Written(), c.written) << c.name;
    EXPECT_EQ(out_.str(), c.said) << c.name;
    // A single command is the first config read alone, which means that nothing was written.
    EXPECT_EQ(context_.wrote, c.written.size() > 1) << c.name;
    EXPECT_TRUE(DifferingGroups(saved, Held()).empty()) << c.name;
  }
}

TEST_F(ProfileApplyTest, ThroughTheReceiverItReadsUnderTheLinkCheckBeforeItWrites) {
  PlugReceiver();
  SettingsRecord saved = Held();
  saved.deepSleep = 9;
  ASSERT_EQ(Apply(saved), kExitOk) << err_.str();
  // Each of the four requests has its own link check in front, the closing config read included.
  EXPECT_EQ(Written(), (std::vector<uint8_t>{cmd::kLinkCheck, cmd::kGetMouseInfo, cmd::kLinkCheck,
                                             cmd::kReadConfigBlock, cmd::kLinkCheck,
                                             cmd::kWriteGeneralSettings, cmd::kLinkCheck,
                                             cmd::kReadConfigBlock}));
  EXPECT_EQ(Held().deepSleep, 9);
}

// The mouse takes the sensor group and refuses the general one: the message says so.
TEST_F(ProfileApplyTest, ARefusedWriteNamesTheGroupsTheMouseTook) {
  PlugWired();
  SettingsRecord saved = Held();
  // Flipping a bit gives a value that differs from the held one, whatever that is.
  saved.liftOffDistance ^= 1;
  saved.deepSleep = 9;
  saved.buttons[kSlotBack].code = 0xE2;
  // Refusing the middle group shows both sides: sensor, sent before it, stays in the mouse, and
  // buttons, due after it, are reported as not written.
  model_->OverrideStatus(cmd::kWriteGeneralSettings, 0x02);
  EXPECT_EQ(Apply(saved), kExitDeviceFailure);
  EXPECT_NE(err_.str().find("Written: sensor. Not written: general, buttons."), std::string::npos)
      << err_.str();
  EXPECT_EQ(Held().liftOffDistance, saved.liftOffDistance);
  EXPECT_NE(Held().deepSleep, 9);
}

}  // namespace
}  // namespace k5w::cli
