#include <string_view>

#include "control_builders.h"
#include "dialog_templates.h"

namespace k5w {
namespace {

// One multiclick filter row: a caption, a slider and a number box. The caption names the slider;
// a screen reader gives the box the same name.
struct FilterRow {
  int label;
  std::string_view text;
  int slider;
  int box;
  int rowY;
  int boxY;
};

constexpr FilterRow kFilterRows[] = {
    {1044, "Left Button Multiclick Filter", 1066, 1068, 54, 54},
    {1045, "Right Button Multiclick Filter", 1067, 1069, 90, 90},
    {1046, "Middle Button Multiclick Filter", 1033, 1070, 126, 126},
    {1047, "Forward Button Multiclick Filter", 1035, 1071, 162, 165},
    {1048, "Back Button Multiclick Filter", 1037, 1024, 198, 198},
};

// The SPDT switch-mode list beside the Left (1062) and Right (1063) rows. Both captions read
// "SPDT:", so a screen reader hears which button each belongs to.
struct SpdtRow {
  int list;
  int rowY;
  std::string_view captionName;
};

constexpr SpdtRow kSpdtRows[] = {{1062, 54, "Left Button SPDT"}, {1063, 90, "Right Button SPDT"}};

// Captions sit 3 units down so that their 8-unit text is centred on the 15-unit row. A row
// caption ends 1 unit before its slider, which leaves room for the longest on one line.
constexpr int kCaptionDrop = 3;
constexpr int kRowCaptionWidth = 100;

void AddFilterRow(const FilterRow& row, std::vector<ControlTemplate>& controls) {
  using namespace tpl;
  controls.push_back(
      Caption(row.label, row.text, {21, row.rowY + kCaptionDrop, kRowCaptionWidth, 8}, row.slider));
  controls.push_back(Slider(row.slider, {122, row.rowY, 138, 15}));
  controls.push_back(Named(NumberEdit(row.box, {268, row.boxY, 41, 14}), row.text));
  for (const SpdtRow& spdt : kSpdtRows) {
    if (spdt.rowY != row.rowY) continue;
    controls.push_back(
        Named(Caption(kNoControlId, "SPDT:", {318, row.rowY + kCaptionDrop, 22, 8}, spdt.list),
              spdt.captionName));
    controls.push_back(
        ComboBox(spdt.list, {"OFF", "ZQ Speed Mode", "ZQ Safe Mode"}, {342, row.rowY, 66, 57}));
  }
}

DialogTemplate Build() {
  using namespace tpl;
  DialogTemplate t{
      140,
      424,
      298,
      "",
      kChildDialog,
      8,
      {
          CheckBox(1028, "Motion Sync", {23, 23, 54, 10}),
          Caption(kNoControlId, "Polling Rate", {101, 23, 39, 11}, 1061),
          ComboBox(1061, {"1000Hz", "2000Hz", "4000Hz"}, {148, 22, 71, 57}),
          CheckBox(1029, "Slamclick Filter", {252, 23, 63, 10}),
          CheckBox(1030, "Motion Jitter Filter", {342, 23, 71, 10}),
      },
  };
  for (const FilterRow& row : kFilterRows) AddFilterRow(row, t.controls);
  return t;
}

}  // namespace

const DialogTemplate& Template140() {
  static const DialogTemplate kTemplate = Build();
  return kTemplate;
}

}  // namespace k5w
