/*
 * Describes one child dialog as data: two on/off timers, each a checkbox with a minutes field, and
 * a list of sensor modes.
 */
#include "control_builders.h"
#include "dialog_templates.h"

namespace k5w {

const DialogTemplate& Template161() {
  using namespace tpl;
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // and later calls get the same object. The caption names the combo box's id 1073, so the two ids
  // must change together.
  static const DialogTemplate kTemplate{
      161,
      311,
      177,
      "",
      kChildDialog,
      8,
      {
          GroupBox("", {24, 9, 197, 57}),
          CheckBox(1028, "Enable Power Saving", {29, 23, 82, 10}),
          Label(kNoControlId, "after inactive for", {29, 42, 55, 8}),
          Named(NumberEdit(1017, {88, 40, 28, 14}), "Power saving minutes"),
          Label(kNoControlId, "minute(s), range: 1 - 120", {121, 42, 94, 8}),
          GroupBox("", {24, 69, 197, 57}),
          CheckBox(1029, "Enable Deep Sleep", {30, 82, 75, 10}),
          Label(kNoControlId, "after inactive for", {29, 101, 55, 8}),
          Named(NumberEdit(1018, {88, 99, 28, 14}), "Deep sleep minutes"),
          Label(kNoControlId, "minute(s), range: 1 - 120", {121, 101, 94, 8}),
          Caption(1084, "Sensor Power Mode:", {33, 143, 65, 8}, 1073, kHidden),
          ComboBox(1073, {"Corded Gaming Mode ", "High Performance Mode", "Low Power Mode"},
                   {105, 142, 102, 55}, kHidden),
      },
  };
  return kTemplate;
}

}  // namespace k5w
