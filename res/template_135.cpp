#include <string_view>

#include "control_builders.h"
#include "dialog_templates.h"

namespace k5w {
namespace {

// One CPI level: an X row and a Y row, each with a caption, a slider and a number box, and
// the level's name with its colour marker beside the X row. A screen reader names each row's
// slider and box by the level and the axis, since their captions say only "X:" or "Y:".
struct CpiLevelRows {
  std::string_view name;
  std::string_view xName;
  std::string_view yName;
  int nameLabel;
  int marker;
  int xLabel;
  int xSlider;
  int xBox;
  int yLabel;
  int ySlider;
  int yBox;
  int xRowY;
  int yRowY;
};

constexpr CpiLevelRows kLevels[] = {
    {"CPI 1", "CPI 1 X", "CPI 1 Y", 1033, 1039, 1044, 1029, 1020, 1045, 1037, 1025, 66, 85},
    {"CPI 2", "CPI 2 X", "CPI 2 Y", 1034, 1043, 1046, 1030, 1021, 1047, 1038, 1026, 120, 143},
    {"CPI 3", "CPI 3 X", "CPI 3 Y", 1035, 1052, 1048, 1031, 1022, 1049, 1040, 1027, 180, 205},
    {"CPI 4", "CPI 4 X", "CPI 4 Y", 1036, 1053, 1050, 1032, 1023, 1051, 1041, 1042, 240, 266},
};

// Captions sit 3 units down so that their 8-unit text is centred on the 15-unit slider.
constexpr int kCaptionDrop = 3;

void AddLevel(const CpiLevelRows& level, std::vector<ControlTemplate>& controls) {
  using namespace tpl;
  const int nameY = level.xRowY + kCaptionDrop;
  controls.push_back(Label(level.nameLabel, level.name, {15, nameY, 24, 8}));
  controls.push_back(ColourLabel(level.marker, {15, nameY + 10, 15, 8}));
  controls.push_back(Label(level.xLabel, "X:", {42, nameY, 12, 8}));
  controls.push_back(Named(Slider(level.xSlider, {60, level.xRowY, 300, 15}), level.xName));
  controls.push_back(Named(NumberEdit(level.xBox, {366, level.xRowY, 41, 14}), level.xName));
  controls.push_back(Label(level.yLabel, "Y:", {42, level.yRowY + kCaptionDrop, 12, 8}));
  controls.push_back(Named(Slider(level.ySlider, {60, level.yRowY, 300, 15}), level.yName));
  controls.push_back(Named(NumberEdit(level.yBox, {366, level.yRowY, 41, 14}), level.yName));
}

DialogTemplate Build() {
  using namespace tpl;
  DialogTemplate t{
      135,
      418,
      334,
      "",
      kChildDialog,
      8,
      {
          Caption(kNoControlId, "LOD:", {43, 16, 18, 8}, 1024),
          ComboBox(1024, {"1mm", "2mm"}, {66, 15, 66, 66}),
          CheckBox(1064, "Angle Snapping", {152, 15, 72, 10}),
          CheckBox(1066, "Disable LED on Lift-Off", {240, 15, 95, 10}),
          Caption(kNoControlId, "CPI Levels\uFF1A", {24, 41, 42, 8}, 1019),
          ComboBox(1019, {"1", "2", "3", "4"}, {66, 39, 66, 66}),
          CheckBox(1063, "X/Y Settings", {152, 39, 67, 10}),
          CheckBox(1065, "Ripple Control", {240, 39, 66, 10}),
          PushButton(1061, "Surface Calibration", {339, 35, 64, 18}, kHidden),
          PushButton(1059, "Apply CPI settings", {321, 294, 90, 18}, kHidden),
      },
  };
  for (const CpiLevelRows& level : kLevels) AddLevel(level, t.controls);
  return t;
}

}  // namespace

const DialogTemplate& Template135() {
  static const DialogTemplate kTemplate = Build();
  return kTemplate;
}

}  // namespace k5w
