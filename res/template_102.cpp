/*
 * Describes the main window as data: an Info box of captions and value labels, a tab control below
 * it and the action buttons. The table is built on the first call of Template102, and later calls
 * return the same object. A caption refers to its value label by id, so the two ids must change
 * together.
 */
#include "control_builders.h"
#include "dialog_templates.h"

namespace k5w {

const DialogTemplate& Template102() {
  using namespace tpl;
  // The values go by position: id, width, height, caption, style, font size, controls. The texts
  // are views of string literals, which live as long as the program.
  static const DialogTemplate kTemplate{
      102,
      445,
      437,
      "Vantor K5w 4k Configuration Tool",
      kCaption | kResizable | kMinimizeBox,
      8,
      {
          GroupBox("Info", {13, 7, 419, 68}),
          Caption(kNoControlId, "Connection:", {23, 20, 46, 12}, 1032),
          Label(1032, "", {65, 20, 57, 12}),
          Caption(kNoControlId, "Software Version:", {148, 18, 67, 12}, 1029),
          Label(1029, "", {208, 18, 40, 12}),
          Caption(1085, "Signal Level:", {23, 36, 49, 12}, 1082, kHidden),
          Label(1082, "", {67, 37, 36, 8}),
          Caption(1066, "Mouse Firmware Version:", {148, 36, 88, 12}, 1028),
          Label(1028, "", {232, 36, 34, 12}),
          Caption(kNoControlId, "Battery Level:", {23, 54, 46, 12}, 1031),
          Label(1031, "", {71, 54, 30, 12}),
          Caption(1065, "Dongle Firmware Version:", {148, 54, 92, 12}, 1027),
          Label(1027, "", {234, 54, 31, 12}),
          PushButton(1039, "Factory Reset", {368, 53, 54, 14}),
          TabControl(1060, {12, 81, 420, 310}),
          PushButton(1043, "APPLY", {372, 410, 50, 14}),
          Label(1030, "", {396, 30, 18, 12}),
          Label(1081, "", {384, 15, 29, 8}),
          PushButton(1025, "", {306, 54, 54, 12}),
      },
  };
  return kTemplate;
}

}  // namespace k5w
