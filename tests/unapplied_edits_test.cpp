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

// An edit stays where the mouse still holds what it was made against; where the mouse now holds
// something else (another program wrote it, another mouse came), what it holds wins.
TEST(UnappliedEditsTest, EditsStayWhereTheMouseStillHoldsWhatTheyWereMadeAgainst) {
  const SettingsRecord applied = Pattern(0);

  SettingsRecord same = applied;
  KeepUnappliedEdits(Pattern(2), applied, same);
  EXPECT_EQ(same, Pattern(2));

  SettingsRecord another = Pattern(1);
  KeepUnappliedEdits(Pattern(2), applied, another);
  EXPECT_EQ(another, Pattern(1));

  SettingsRecord nothing = Pattern(1);
  KeepUnappliedEdits(applied, applied, nothing);
  EXPECT_EQ(nothing, Pattern(1));

  SettingsRecord edited = applied;
  edited.pollingRate = 0x44;
  edited.cpiLevels[2].cpiY = 12000;
  SettingsRecord some = applied;
  some.liftOffDistance = 0x02;
  some.cpiLevels[2].cpiY = 6400;
  const SettingsRecord read = some;
  KeepUnappliedEdits(edited, applied, some);
  SettingsRecord expected = read;
  expected.pollingRate = 0x44;
  EXPECT_EQ(some, expected);
}

TEST(UnappliedEditsTest, AButtonsActionIsKeptWholeAndItsFilterOnItsOwn) {
  SettingsRecord applied;
  SetDefaultSettings(applied);
  SettingsRecord edited = applied;
  edited.buttons[kSlotMiddle] = {0x02, 0x00, 0x06, 0, applied.buttons[kSlotMiddle].clickFilter};
  edited.buttons[kSlotBack].clickFilter = 20;
  edited.buttons[kSlotForward] = {0x02, 0x00, 0x07, 0, applied.buttons[kSlotForward].clickFilter};
  SettingsRecord read = applied;
  read.buttons[kSlotMiddle].clickFilter = 12;
  read.buttons[kSlotBack] = {0xFF, 0x00, 0, 0, applied.buttons[kSlotBack].clickFilter};
  read.buttons[kSlotForward] = {0x0C, 0x00, 800, 1600, applied.buttons[kSlotForward].clickFilter};

  KeepUnappliedEdits(edited, applied, read);

  EXPECT_EQ(read.buttons[kSlotMiddle], (ButtonAssignment{0x02, 0x00, 0x06, 0, 12}));
  EXPECT_EQ(read.buttons[kSlotBack], (ButtonAssignment{0xFF, 0x00, 0, 0, 20}));
  EXPECT_EQ(read.buttons[kSlotForward].action, 0x0C) << "written meanwhile: the mouse's wins";
}

// What APPLY writes: every edit, whatever the mouse holds there, and elsewhere what the mouse
// holds, not what the window last read.
TEST(UnappliedEditsTest, EditsGoOnTopOfWhatTheMouseHoldsAndNothingElseOfTheWindowDoes) {
  const SettingsRecord applied = Pattern(0);
  SettingsRecord edited = applied;
  edited.cpiLevels[0].cpiX = 1200;
  edited.angleSnapping = 1;
  edited.buttons[kSlotMiddle] = {0x02, 0x00, 0x06, 0, applied.buttons[kSlotMiddle].clickFilter};
  SettingsRecord held = Pattern(1);
  held.angleSnapping = 0;
  const SettingsRecord before = held;

  PutEditsOnTop(edited, applied, held);

  SettingsRecord expected = before;
  expected.cpiLevels[0].cpiX = 1200;
  expected.angleSnapping = 1;
  expected.buttons[kSlotMiddle].action = 0x02;
  expected.buttons[kSlotMiddle].code = 0x00;
  expected.buttons[kSlotMiddle].param1 = 0x06;
  expected.buttons[kSlotMiddle].param2 = 0;
  EXPECT_EQ(held, expected) << "the click filter, not edited, stays as the mouse holds it";

  SettingsRecord untouched = Pattern(1);
  PutEditsOnTop(applied, applied, untouched);
  EXPECT_EQ(untouched, Pattern(1));
}

}  // namespace
}  // namespace k5w
