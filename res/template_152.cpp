/*
 * Describes a pop-up with a bordered field for a key, four modifier check boxes and OK, built once
 * on the first call.
 */
#include "control_builders.h"
#include "dialog_templates.h"

namespace k5w {

const DialogTemplate& Template152() {
  using namespace tpl;
  // 1074 is a label, not an edit box, so it starts empty and takes no typing itself.
  static const DialogTemplate kTemplate{
      152,
      241,
      143,
      "KEYBOARD KEY",
      kCaption,
      8,
      {
          Caption(kNoControlId, "Enter a key:", {31, 30, 39, 8}, 1074),
          Label(1074, "", {76, 29, 62, 12}, kBordered | kCentred),
          CheckBox(1075, "SHIFT", {32, 68, 35, 10}),
          CheckBox(1076, "CTRL", {78, 68, 32, 10}),
          CheckBox(1077, "WIN", {125, 68, 30, 10}),
          CheckBox(1078, "ALT", {174, 68, 28, 10}),
          PushButton(1039, "OK", {147, 102, 50, 14}),
      },
  };
  return kTemplate;
}

}  // namespace k5w
