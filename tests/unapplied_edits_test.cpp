#include <gtest/gtest.h>

#include "settings_record.h"
#include "unapplied_edits.h"

namespace k5w {
namespace {

// A record whose every field differs from that of a record made with another offset.
SettingsRecord Pattern(uint8_t offset) {
  ConfigBlock block{};
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i + offset);
  SettingsRecord record;
  ParseBlock(block, record);
  return record;
}

TEST(UnappliedEditsTest, EditedFieldsStayAndTheOthersFollowWhatWasRead) {
  const SettingsRecord applied = Pattern(0);
  const SettingsRecord read = Pattern(1);

  SettingsRecord everything = read;
  KeepUnappliedEdits(Pattern(2), applied, everything);
  EXPECT_EQ(everything, Pattern(2));

  SettingsRecord nothing = read;
  KeepUnappliedEdits(applied, applied, nothing);
  EXPECT_EQ(nothing, read);

  SettingsRecord edited = applied;
  edited.pollingRate = 0x44;
  edited.cpiLevels[2].cpiY = 12000;
  SettingsRecord some = read;
  KeepUnappliedEdits(edited, applied, some);
  SettingsRecord expected = read;
  expected.pollingRate = 0x44;
  expected.cpiLevels[2].cpiY = 12000;
  EXPECT_EQ(some, expected);
}

TEST(UnappliedEditsTest, AButtonsActionIsKeptWholeAndItsFilterOnItsOwn) {
  SettingsRecord applied;
  SetDefaultSettings(applied);
  SettingsRecord edited = applied;
  edited.buttons[kSlotMiddle] = {0x02, 0x00, 0x06, 0, 8};  // a key, where MIDDLE CLICK was
  edited.buttons[kSlotBack].clickFilter = 20;
  SettingsRecord read = applied;
  read.buttons[kSlotMiddle] = {0x0C, 0x00, 800, 1600, 12};  // FIXED CPI, written meanwhile
  read.buttons[kSlotBack] = {0xFF, 0x00, 0, 0, 3};

  KeepUnappliedEdits(edited, applied, read);

  EXPECT_EQ(read.buttons[kSlotMiddle], (ButtonAssignment{0x02, 0x00, 0x06, 0, 12}));
  EXPECT_EQ(read.buttons[kSlotBack], (ButtonAssignment{0xFF, 0x00, 0, 0, 20}));
}

}  // namespace
}  // namespace k5w
