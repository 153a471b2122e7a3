/*
 * Compares the dialog templates with tables of expected values, one table for whole templates and
 * others for selected controls. The tables hold pointers to the functions that return the
 * templates, and the loops call them. Controls with an ID are looked up with Find, those without
 * one by kind and rectangle. Further tests check how controls relate: unique IDs, the rows of the
 * CPI levels, and captions that name another control. Each loop sets a trace so that a failure
 * tells which entry it came from.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string_view>
#include <vector>

#include "dialog_templates.h"

namespace k5w {
namespace {

using TemplateFn = const DialogTemplate& (*)();

// One row of expected values for a template. get is only a pointer, so filling the table calls no
// template function.
struct TemplateCase {
  TemplateFn get;
  int id;
  int width;
  int height;
  std::string_view caption;
  unsigned style;
};

// The tests for unique IDs and for captions loop over this table too, so a template that is not
// listed here escapes them as well.
const TemplateCase kTemplates[] = {
    {&Template102, 102, 445, 437, "Vantor K5w 4k Configuration Tool",
     kCaption | kResizable | kMinimizeBox},
    {&Template135, 135, 418, 334, "", kChildDialog},
    {&Template139, 139, 413, 262, "", kChildDialog},
    {&Template140, 140, 424, 298, "", kChildDialog},
    {&Template150, 150, 397, 137, "FIXED CPI", kCaption},
    {&Template152, 152, 241, 143, "KEYBOARD KEY", kCaption},
    {&Template159, 159, 311, 177, "", kChildDialog},
    {&Template161, 161, 311, 177, "", kChildDialog},
};

TEST(DialogTemplatesTest, EachTemplateHasItsIdSizeCaptionAndFont) {
  for (const TemplateCase& c : kTemplates) {
    const DialogTemplate& t = c.get();
    SCOPED_TRACE(c.id);
    EXPECT_EQ(t.id, c.id);
    EXPECT_EQ(t.width, c.width);
    EXPECT_EQ(t.height, c.height);
    EXPECT_EQ(t.caption, c.caption);
    EXPECT_EQ(t.style, c.style);
    // The font size is the same for every template listed, so it is no column of the table.
    EXPECT_EQ(t.fontPointSize, 8);
  }
}

TEST(DialogTemplatesTest, ControlIdsAreUniqueWithinEachTemplate) {
  for (const TemplateCase& c : kTemplates) {
    SCOPED_TRACE(c.id);
    std::set<int> seen;
    for (const ControlTemplate& control : c.get().controls) {
      // Controls without an ID all carry kNoControlId, so that value may repeat.
      if (control.id == kNoControlId) continue;
      // insert reports false in second when the ID was already in the set. The set starts empty
      // for each template, because an ID may return in another one: 1043 is APPLY in Template102
      // and "Pair Default" in Template159.
      EXPECT_TRUE(seen.insert(control.id).second) << "duplicate id " << control.id;
    }
  }
}

// One expected control, found by template and ID together. items stays empty for controls without
// a list and for a combo box that has no entries in its template, such as 1072 in Template139.
struct ControlCase {
  TemplateFn get;
  int id;
  ControlKind kind;
  std::string_view text;
  std::vector<std::string_view> items;
  DialogRect rect;
  unsigned flags;
};

// The ID alone does not tell what a control is: 1061 is a hidden push button in Template135 and a
// combo box in Template140. Texts are compared exactly, including the space at the end of "Corded
// Gaming Mode ".
const std::vector<ControlCase> kControls = {
    {&Template102, 1085, ControlKind::kLabel, "Signal Level:", {}, {23, 36, 49, 12}, kHidden},
    {&Template102, 1060, ControlKind::kTabControl, "", {}, {12, 81, 420, 310}, 0},
    {&Template102, 1043, ControlKind::kPushButton, "APPLY", {}, {372, 410, 50, 14}, 0},
    {&Template102, 1025, ControlKind::kPushButton, "", {}, {306, 54, 54, 12}, 0},
    {&Template135, 1019, ControlKind::kComboBox, "", {"1", "2", "3", "4"}, {66, 39, 66, 66}, 0},
    {&Template135, 1024, ControlKind::kComboBox, "", {"1mm", "2mm"}, {66, 15, 66, 66}, 0},
    {&Template135,
     1061,
     ControlKind::kPushButton,
     "Surface Calibration",
     {},
     {339, 35, 64, 18},
     kHidden},
    {&Template135,
     1066,
     ControlKind::kCheckBox,
     "Disable LED on Lift-Off",
     {},
     {240, 15, 95, 10},
     0},
    {&Template135, 1053, ControlKind::kColourLabel, "", {}, {15, 253, 15, 8}, 0},
    {&Template135, 1030, ControlKind::kSlider, "", {}, {60, 120, 300, 15}, 0},
    {&Template135, 1042, ControlKind::kEdit, "", {}, {366, 266, 41, 14}, kDigitsOnly | kBordered},
    {&Template139, 1028, ControlKind::kCheckBox, "Left-handed Mode", {}, {24, 18, 73, 10}, 0},
    {&Template139, 1076, ControlKind::kLabel, "Right Button", {}, {25, 49, 42, 8}, 0},
    {&Template139, 1044, ControlKind::kPushButton, "SCROLL DOWN", {}, {90, 156, 132, 14}, 0},
    {&Template139, 1072, ControlKind::kComboBox, "", {}, {304, 46, 97, 48}, kHidden},
    {&Template140,
     1061,
     ControlKind::kComboBox,
     "",
     {"1000Hz", "2000Hz", "4000Hz"},
     {148, 22, 71, 57},
     0},
    {&Template140,
     1063,
     ControlKind::kComboBox,
     "",
     {"OFF", "ZQ Speed Mode", "ZQ Safe Mode"},
     {342, 90, 66, 57},
     0},
    {&Template140,
     1047,
     ControlKind::kLabel,
     "Forward Button Multiclick Filter",
     {},
     {21, 165, 100, 8},
     0},
    {&Template140, 1071, ControlKind::kEdit, "", {}, {268, 165, 41, 14}, kDigitsOnly | kBordered},
    {&Template140, 1037, ControlKind::kSlider, "", {}, {122, 198, 138, 15}, 0},
    {&Template150, 1078, ControlKind::kEdit, "", {}, {344, 50, 41, 14}, kDigitsOnly | kBordered},
    {&Template150, 1080, ControlKind::kSlider, "", {}, {27, 70, 300, 15}, 0},
    {&Template150, 1039, ControlKind::kPushButton, "OK", {}, {336, 108, 50, 14}, 0},
    {&Template152, 1074, ControlKind::kLabel, "", {}, {76, 29, 62, 12}, kBordered | kCentred},
    {&Template152, 1078, ControlKind::kCheckBox, "ALT", {}, {174, 68, 28, 10}, 0},
    {&Template159, 1025, ControlKind::kPushButton, "Pair Dongle", {}, {44, 38, 82, 15}, 0},
    {&Template159, 1043, ControlKind::kPushButton, "Pair Default", {}, {149, 141, 88, 15}, kHidden},
    {&Template161, 1017, ControlKind::kEdit, "", {}, {88, 40, 28, 14}, kDigitsOnly | kBordered},
    {&Template161, 1029, ControlKind::kCheckBox, "Enable Deep Sleep", {}, {30, 82, 75, 10}, 0},
    {&Template161,
     1073,
     ControlKind::kComboBox,
     "",
     {"Corded Gaming Mode ", "High Performance Mode", "Low Power Mode"},
     {105, 142, 102, 55},
     kHidden},
};

TEST(DialogTemplatesTest, ControlsHaveTheirKindTextItemsRectangleAndFlags) {
  for (const ControlCase& c : kControls) {
    const DialogTemplate& t = c.get();
    SCOPED_TRACE(testing::Message() << t.id << "/" << c.id);
    const ControlTemplate* control = t.Find(c.id);
    // The lines below dereference the pointer, so a missing control ends the test here and the
    // remaining cases are not run.
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->kind, c.kind);
    EXPECT_EQ(control->text, c.text);
    EXPECT_EQ(control->items, c.items);
    EXPECT_EQ(control->rect, c.rect);
    // The flags are compared as a whole, so a 0 in the table means that no flag may be set.
    EXPECT_EQ(control->flags, c.flags);
  }
}

// Id-less statics carry texts that matter too: found by text, in template order.
TEST(DialogTemplatesTest, IdLessStaticsKeepTheirExactTexts) {
  struct StaticCase {
    TemplateFn get;
    ControlKind kind;
    std::string_view text;
    DialogRect rect;
  };
  // The bytes EF BC 9A are the UTF-8 form of U+FF1A, the full-width colon. They are part of the
  // label's text, unlike the plain colon in "LOD:".
  const StaticCase cases[] = {
      {&Template102, ControlKind::kGroupBox, "Info", {13, 7, 419, 68}},
      {&Template102, ControlKind::kLabel, "Software Version:", {148, 18, 67, 12}},
      {&Template135, ControlKind::kLabel, "CPI Levels\xEF\xBC\x9A", {24, 41, 42, 8}},
      {&Template135, ControlKind::kLabel, "LOD:", {43, 16, 18, 8}},
      {&Template139, ControlKind::kLabel, "Wheel Down", {24, 158, 55, 8}},
      {&Template140, ControlKind::kLabel, "Polling Rate", {101, 23, 39, 11}},
      {&Template152, ControlKind::kLabel, "Enter a key:", {31, 30, 39, 8}},
      {&Template161, ControlKind::kGroupBox, "", {24, 69, 197, 57}},
      {&Template161, ControlKind::kLabel, "minute(s), range: 1 - 120", {121, 101, 94, 8}},
  };
  for (const StaticCase& c : cases) {
    SCOPED_TRACE(c.text);
    const auto& controls = c.get().controls;
    // The text is left out of the search, so a changed text fails below with both versions shown
    // instead of as a control that was not found. It also lets the group box with an empty text be
    // told apart by its rectangle.
    const auto it = std::find_if(controls.begin(), controls.end(), [&](const ControlTemplate& x) {
      return x.id == kNoControlId && x.kind == c.kind && x.rect == c.rect;
    });
    ASSERT_NE(it, controls.end());
    EXPECT_EQ(it->text, c.text);
  }
}

// Each CPI level of the Basic page: the level's name above its colour marker, then the X and Y
// rows at the level's heights.
TEST(DialogTemplatesTest, BasicPageLevelsSitOnTheirRows) {
  // The first eight members are control IDs; xRowY and yRowY are the y coordinates of the two
  // rows.
  struct Level {
    int name, marker, xLabel, xSlider, xBox, yLabel, ySlider, yBox, xRowY, yRowY;
    std::string_view text;
  };
  // The IDs follow no fixed step, so they are listed and not calculated: the Y boxes are 1025,
  // 1026, 1027 and then 1042.
  const Level levels[] = {
      {1033, 1039, 1044, 1029, 1020, 1045, 1037, 1025, 66, 85, "CPI 1"},
      {1034, 1043, 1046, 1030, 1021, 1047, 1038, 1026, 120, 143, "CPI 2"},
      {1035, 1052, 1048, 1031, 1022, 1049, 1040, 1027, 180, 205, "CPI 3"},
      {1036, 1053, 1050, 1032, 1023, 1051, 1041, 1042, 240, 266, "CPI 4"},
  };
  const DialogTemplate& t = Template135();
  for (const Level& l : levels) {
    SCOPED_TRACE(l.text);
    const ControlTemplate& name = *t.Find(l.name);
    const ControlTemplate& marker = *t.Find(l.marker);
    EXPECT_EQ(name.text, l.text);
    EXPECT_EQ(name.rect.x, 15);
    EXPECT_EQ(marker.kind, ControlKind::kColourLabel);
    EXPECT_EQ(marker.rect.x, 15);
    // The marker must start below the name and above the lower edge of the Y row, which is 15
    // high. For CPI 4 the marker is at 253 and the row ends at 266 + 15 = 281.
    EXPECT_GE(marker.rect.y, name.rect.y + name.rect.height);
    EXPECT_LT(marker.rect.y, l.yRowY + 15);
    EXPECT_EQ(t.Find(l.xLabel)->text, "X:");
    EXPECT_EQ(t.Find(l.yLabel)->text, "Y:");
    EXPECT_EQ(t.Find(l.xLabel)->rect.x, 42);
    // Both sliders of a level share x 60, width 300 and height 15; only the row differs. For the X
    // slider of CPI 2 this gives {60, 120, 300, 15}, as in kControls.
    EXPECT_EQ(t.Find(l.xSlider)->rect, (DialogRect{60, l.xRowY, 300, 15}));
    EXPECT_EQ(t.Find(l.ySlider)->rect, (DialogRect{60, l.yRowY, 300, 15}));
    // Of the edit boxes only the row is compared here, not their x or size.
    EXPECT_EQ(t.Find(l.xBox)->rect.y, l.xRowY);
    EXPECT_EQ(t.Find(l.yBox)->rect.y, l.yRowY);
    EXPECT_EQ(t.Find(l.yBox)->kind, ControlKind::kEdit);
  }
}

// A caption names another control of its own template.
TEST(DialogTemplatesTest, CaptionsNameControlsOfTheirOwnTemplate) {
  for (const TemplateCase& c : kTemplates) {
    SCOPED_TRACE(c.id);
    for (const ControlTemplate& control : c.get().controls) {
      if (control.captionOf == kNoControlId) continue;
      EXPECT_EQ(control.kind, ControlKind::kLabel) << control.text;
      // The search stays in the label's own template, since the same ID can mean something else in
      // another.
      const ControlTemplate* named = c.get().Find(control.captionOf);
      ASSERT_NE(named, nullptr) << control.text;
      // Comparing addresses makes sure that the label does not name itself.
      EXPECT_NE(named, &control) << control.text;
    }
  }
}

}  // namespace
}  // namespace k5w
