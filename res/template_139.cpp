/*
 * Lays out six rows under a left-handed check box, each with a caption, a push button and a hidden
 * list without items. Template139 builds the table on its first call and returns that one object
 * afterwards.
 */
#include "control_builders.h"
#include "dialog_templates.h"

namespace k5w {

// A row is held together by the caption's id and by position: "Right Button" refers to 1039, and
// that button and list 1072 both stand at y 46. Moving a row means changing all three y values.
// The push buttons follow each other in the table, so the tab order takes them from top to bottom.
const DialogTemplate& Template139() {
  using namespace tpl;
  // The six lists beside the rows are never shown; they stand at the rows' heights.
  static const DialogTemplate kTemplate{
      139,
      413,
      262,
      "",
      kChildDialog,
      8,
      {
          CheckBox(1028, "Left-handed Mode", {24, 18, 73, 10}),
          Caption(1076, "Right Button", {25, 49, 42, 8}, 1039),
          Caption(kNoControlId, "Middle Button", {24, 72, 51, 8}, 1040),
          Caption(kNoControlId, "Forward Button", {24, 93, 51, 8}, 1041),
          Caption(kNoControlId, "Back Button", {24, 115, 55, 8}, 1042),
          Caption(kNoControlId, "Wheel Up", {24, 136, 55, 8}, 1043),
          Caption(kNoControlId, "Wheel Down", {24, 158, 55, 8}, 1044),
          PushButton(1039, "RIGHT CLICK", {90, 46, 132, 14}),
          PushButton(1040, "MIDDLE CLICK", {90, 69, 132, 14}),
          PushButton(1041, "FORWARD", {90, 91, 132, 14}),
          PushButton(1042, "BACK", {90, 113, 132, 14}),
          PushButton(1043, "SCROLL UP", {90, 134, 132, 14}),
          PushButton(1044, "SCROLL DOWN", {90, 156, 132, 14}),
          ComboBox(1072, {}, {304, 46, 97, 48}, kHidden),
          ComboBox(1020, {}, {304, 69, 97, 48}, kHidden),
          ComboBox(1021, {}, {304, 91, 97, 48}, kHidden),
          ComboBox(1022, {}, {304, 113, 97, 48}, kHidden),
          ComboBox(1023, {}, {304, 134, 97, 48}, kHidden),
          ComboBox(1024, {}, {304, 156, 97, 48}, kHidden),
      },
  };
  return kTemplate;
}

}  // namespace k5w
